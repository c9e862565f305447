#pragma once

#include "widgets/DialogOf.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace veskar {

class GrowingTextField;
struct ProfilesContext;

/// The three ways of adding a profile: a QR code in a picture, a profile file, and a link typed
/// into the link dialog. The sheet only collects the input; the application adds.
class AddProfileSheet : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit AddProfileSheet(const ProfilesContext& context, QWidget* parent = nullptr);

    /// The link dialog, then the add from the link when one was submitted.
    QCoro::Task<void> addFromLink();

private:
    const ProfilesContext& m_context;
};

/// The link dialog: one field of up to five lines; submitting an empty field does nothing, and
/// a text is handed back exactly as typed.
class UrlFormDialog : public DialogOf<QString> {
    Q_OBJECT
public:
    explicit UrlFormDialog(QWidget* parent = nullptr);

private:
    GrowingTextField* m_field;
};

}  // namespace veskar
