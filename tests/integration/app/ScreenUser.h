#pragma once

// A user at a private X screen: finds a program's window there and clicks and types into it
// through the server's XTEST extension, so the program gets the input a real mouse and keyboard
// give it (through the server, to whichever of its widgets is under the pointer or has focus).

#include <QImage>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veskar::appbench {

class ScreenUser {
public:
    /// A rectangle in the screen's coordinates.
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Rect&) const = default;
    };

    /// Connected to `display`; none, with `failure` saying why, when the server cannot be
    /// reached or has no XTEST.
    static std::unique_ptr<ScreenUser> connect(const std::string& display, std::string& failure)
    {
        auto user = std::unique_ptr<ScreenUser>(new ScreenUser);
        user->m_connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(user->m_connection)) {
            failure = "cannot connect to the X screen " + display;
            return nullptr;
        }
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(user->m_connection, &xcb_test_id);
        if (!xtest || !xtest->present) {
            failure = "the X screen " + display + " has no XTEST extension";
            return nullptr;
        }
        user->m_root = xcb_setup_roots_iterator(xcb_get_setup(user->m_connection)).data->root;
        user->m_pidAtom = user->atom("_NET_WM_PID");
        return user;
    }

    ~ScreenUser()
    {
        if (m_connection) {
            xcb_disconnect(m_connection);
        }
    }
    ScreenUser(const ScreenUser&) = delete;
    ScreenUser& operator=(const ScreenUser&) = delete;

    /// The largest window on the screen, shown, that process `pid` says is its own.
    std::optional<Rect> windowOf(pid_t pid)
    {
        std::optional<Rect> found;
        for (const xcb_window_t window : topLevelWindows()) {
            if (!viewable(window) || windowPid(window) != pid) {
                continue;
            }
            const std::optional<Rect> area = areaOf(window);
            if (area && (!found || area->width * area->height > found->width * found->height)) {
                found = area;
            }
        }
        return found;
    }

    /// Moves the pointer to (x, y) and clicks the left button there.
    void click(int x, int y)
    {
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, static_cast<std::int16_t>(x),
            static_cast<std::int16_t>(y), 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }

    /// Presses and releases the key that gives `keysym` without a modifier; false when the
    /// keyboard has none.
    bool type(std::uint32_t keysym)
    {
        const std::optional<std::uint8_t> code = keycodeOf(keysym);
        if (!code) {
            return false;
        }
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
        return true;
    }

    /// What the screen shows in an area, a pixel as 0xRRGGBB, row after row.
    struct Picture {
        Rect area;
        std::vector<std::uint32_t> pixels;

        std::uint32_t at(int x, int y) const
        {
            return pixels[std::size_t(y) * std::size_t(area.width) + std::size_t(x)];
        }
        bool operator==(const Picture&) const = default;
    };

    /// What the screen shows in `area` (the whole screen when none); empty when it cannot be read.
    Picture picture(std::optional<Rect> area = std::nullopt)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const Rect wanted = area.value_or(Rect{0, 0, screen->width_in_pixels, screen->height_in_pixels});
        Picture picture{wanted, {}};
        auto* image = xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<std::int16_t>(wanted.x),
                static_cast<std::int16_t>(wanted.y), static_cast<std::uint16_t>(wanted.width),
                static_cast<std::uint16_t>(wanted.height), ~0u),
            nullptr);
        if (!image) {
            return picture;
        }
        const std::uint8_t* data = xcb_get_image_data(image);
        const std::size_t count = std::size_t(wanted.width) * std::size_t(wanted.height);
        // A 24-bit screen sends four bytes a pixel: blue, green, red, unused.
        if (image->depth == 24 && std::size_t(xcb_get_image_data_length(image)) >= count * 4) {
            picture.pixels.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                picture.pixels[i] = std::uint32_t(data[i * 4 + 2]) << 16 | std::uint32_t(data[i * 4 + 1]) << 8 |
                    std::uint32_t(data[i * 4]);
            }
        }
        std::free(image);
        return picture;
    }

    /// The screen's picture as a PNG file.
    bool saveScreen(const QString& path)
    {
        Picture shown = picture();
        if (shown.pixels.empty()) {
            return false;
        }
        for (std::uint32_t& pixel : shown.pixels) {
            pixel |= 0xFF000000u;
        }
        const QImage image(reinterpret_cast<const uchar*>(shown.pixels.data()), shown.area.width, shown.area.height,
            QImage::Format_RGB32);
        return image.save(path);
    }

private:
    ScreenUser() = default;

    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(m_connection,
            xcb_intern_atom(m_connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    std::vector<xcb_window_t> topLevelWindows()
    {
        std::vector<xcb_window_t> windows;
        auto* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            windows.assign(children, children + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
        return windows;
    }

    bool viewable(xcb_window_t window)
    {
        auto* attributes =
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return shown;
    }

    pid_t windowPid(xcb_window_t window)
    {
        if (m_pidAtom == XCB_ATOM_NONE) {
            return -1;
        }
        auto* property = xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (property && xcb_get_property_value_length(property) == 4) {
            pid = static_cast<pid_t>(*static_cast<const std::uint32_t*>(xcb_get_property_value(property)));
        }
        std::free(property);
        return pid;
    }

    std::optional<Rect> areaOf(xcb_window_t window)
    {
        auto* geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (!geometry) {
            return std::nullopt;
        }
        auto* origin = xcb_translate_coordinates_reply(m_connection,
            xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
        std::optional<Rect> area;
        if (origin) {
            area = Rect{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
        }
        std::free(origin);
        std::free(geometry);
        return area;
    }

    std::optional<std::uint8_t> keycodeOf(std::uint32_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int first = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* mapping = xcb_get_keyboard_mapping_reply(m_connection,
            xcb_get_keyboard_mapping(m_connection, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
        if (!mapping) {
            return std::nullopt;
        }
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
        const int perCode = mapping->keysyms_per_keycode;
        std::optional<std::uint8_t> code;
        for (int i = 0; i < count && !code && perCode > 0; ++i) {
            // The symbol a key gives without Shift.
            if (syms[i * perCode] == keysym) {
                code = static_cast<std::uint8_t>(first + i);
            }
        }
        std::free(mapping);
        return code;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

}  // namespace veskar::appbench
