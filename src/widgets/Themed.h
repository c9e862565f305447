#pragma once

#include "widgets/AccessibleControls.h"
#include "widgets/ThemeHost.h"

#include <QEvent>

namespace veskar {

/// A kit widget on top of a Qt widget class: reads its theme from the scope it is in and
/// applies it again (fonts, sizes, durations) whenever that theme changes, the widget moves
/// into another scope, or it is about to be shown for the first time (by then the tree it
/// was built in has found its place). Painting reads theme() directly.
template<class Base> class Themed : public Base {
public:
    using Base::Base;

    const Theme& theme() const { return ThemeHost::of(this); }

protected:
    /// Takes what the widget keeps from its theme (fonts, sizes, durations); the most
    /// derived constructor calls it once, the theme changes call it again.
    virtual void applyTheme() { }
    /// Sets the widget's own texts from the catalogue; the most derived constructor calls it
    /// once, a change of the user-interface language (`QEvent::LanguageChange`, which reaches
    /// every widget of an open window) calls it again.
    virtual void retranslate() { }

    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::LanguageChange) {
            const bool handled = Base::event(e);
            retranslate();
            this->updateGeometry();
            this->update();
            return handled;
        }
        if (e->type() == QEvent::Polish) {
            // Before any tool can ask about the widget: the kit names its controls for them.
            AccessibleControls::install();
        }
        const bool themeChanged =
            e->type() == ThemeHost::changeEvent() || e->type() == QEvent::ParentChange || e->type() == QEvent::Polish;
        const bool handled = Base::event(e);
        if (!themeChanged)
            return handled;
        applyTheme();
        this->updateGeometry();
        this->update();
        return true;
    }
};

}  // namespace veskar
