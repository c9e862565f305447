/*
 * Turns an edited profile into a decision with pure functions that hold no state. A form is filled
 * from the stored profile, checked field by field, and then turned into a plan that names the
 * storing path and carries the changed profile. The plan runs the same check itself, so a caller
 * that skipped it still gets the invalid path.
 */
#include "pages/profiles/EditProfileRules.h"

#include "model/StringExtension.h"

namespace veskar {

namespace {
constexpr qint64 kMicrosPerMinute = 60'000'000;
}  // namespace

EditProfileRules::Form EditProfileRules::initialForm(const Profile& profile)
{
    Form form;
    form.name = profile.label.value_or(QString());
    form.url = profile.url;
    form.autoUpdate = profile.autoUpdate;
    // Division drops the remainder: 90,000,000 microseconds show as "1", and anything under a
    // minute shows as "0", which validation refuses while auto-update is on.
    form.interval = QString::number(profile.autoUpdateDuration / kMicrosPerMinute);
    return form;
}

std::optional<qint64> EditProfileRules::intervalMinutes(const QString& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // The digit check comes first because toLongLong alone would also take a sign or surrounding
    // spaces, such as "+5".
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 minutes = text.toLongLong(&ok);
    // Beyond this the microseconds would not fit.
    if (!ok || minutes < 1 || minutes > std::numeric_limits<qint64>::max() / kMicrosPerMinute) {
        return std::nullopt;
    }
    return minutes;
}

EditProfileRules::Errors EditProfileRules::validate(const Profile& profile, const Form& form)
{
    Errors errors;
    if (form.name.isEmpty()) {
        errors.name = QStringLiteral("profileNameNullValidationDesc");
    }
    if (profile.type() != ProfileType::url) {
        return errors;
    }
    if (form.url.isEmpty()) {
        errors.url = QStringLiteral("profileUrlNullValidationDesc");
    } else if (!StringExtension::isUrl(form.url)) {
        errors.url = QStringLiteral("profileUrlInvalidValidationDesc");
    }
    if (form.autoUpdate) {
        if (form.interval.isEmpty()) {
            errors.interval = QStringLiteral("profileAutoUpdateIntervalNullValidationDesc");
        } else if (!intervalMinutes(form.interval)) {
            errors.interval = QStringLiteral("profileAutoUpdateIntervalInvalidValidationDesc");
        }
    }
    return errors;
}

EditProfileRules::SavePlan EditProfileRules::plan(const Profile& profile, const Form& form, bool hasPendingFile)
{
    SavePlan out;
    out.changed = profile;
    // The early return leaves the path at its default, invalid, and the profile as it was.
    if (validate(profile, form).any()) {
        return out;
    }
    Profile::Changes changes;
    changes.label = form.name;
    if (profile.type() == ProfileType::url) {
        changes.url = form.url;
        changes.autoUpdate = form.autoUpdate;
        if (form.autoUpdate) {
            // The dereference relies on the validation above, which has already parsed this
            // interval; 5 minutes become 300,000,000.
            changes.autoUpdateDuration = *intervalMinutes(form.interval) * kMicrosPerMinute;
        }
    }
    out.changed = profile.copyWith(changes);
    if (hasPendingFile) {
        out.path = SavePath::saveFile;
        // Judged on the changed profile, so a switch turned off in this same edit raises no
        // question.
        out.askDisableAutoUpdate = !out.changed.url.isEmpty() && out.changed.autoUpdate;
        return out;
    }
    out.path = out.changed.url != profile.url ? SavePath::storeAndUpdate : SavePath::store;
    return out;
}

EditProfileRules::Leave EditProfileRules::leave(bool hasPendingFile)
{
    return hasPendingFile ? Leave::askSave : Leave::close;
}

bool EditProfileRules::editorMayClose(const QString& text, const QString& acceptedText)
{
    return text == acceptedText;
}

}  // namespace veskar
