#pragma once

#include "model/Profile.h"

#include <QString>

#include <optional>

namespace veskar {

/// The decisions of the profile edit page: what its fields hold at first, which field is
/// wrong, and what a save does.
namespace EditProfileRules {

/// What the user typed and switched.
struct Form {
    QString name;
    QString url;
    bool autoUpdate = true;
    QString interval;  ///< minutes, as typed
};

/// The form a profile opens with: its interval in whole minutes.
Form initialForm(const Profile& profile);

/// A whole number of minutes of at least 1 (decimal digits only), else nothing.
std::optional<qint64> intervalMinutes(const QString& text);

/// Catalogue keys of the messages under the fields; none where the field is fine.
struct Errors {
    std::optional<QString> name;
    std::optional<QString> url;
    std::optional<QString> interval;
    bool any() const { return name || url || interval; }
    bool operator==(const Errors&) const = default;
};
/// The address and interval are checked only for a profile with an address, and the interval
/// only while auto-update is on (a hidden field cannot block the save).
Errors validate(const Profile& profile, const Form& form);

enum class SavePath {
    invalid,  ///< a field is wrong: nothing is stored
    store,  ///< store the changed profile (re-applied when current)
    storeAndUpdate,  ///< the address changed: refresh from the new address, which stores it
    saveFile,  ///< the new file text is checked and written, then the profile stored
};

struct SavePlan {
    SavePath path = SavePath::invalid;
    Profile changed;
    /// Ask whether auto-update should be turned off for a changed file of a subscription.
    bool askDisableAutoUpdate = false;
    bool operator==(const SavePlan&) const = default;
};
/// While auto-update is off the stored interval is kept as it was.
SavePlan plan(const Profile& profile, const Form& form, bool hasPendingFile);

/// How leaving the page goes: at once, or after asking whether to save the changed file.
enum class Leave { close, askSave };
Leave leave(bool hasPendingFile);

/// Whether the editor may close at once with `text`: it is what was last accepted.
bool editorMayClose(const QString& text, const QString& acceptedText);

}  // namespace EditProfileRules

}  // namespace veskar
