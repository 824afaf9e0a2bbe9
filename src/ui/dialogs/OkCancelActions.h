/// The "Cancel" (outlined) and "OK" buttons most dialogs end with, bound to Escape and Enter.
#pragma once

#include <functional>

#include <QString>

class CustomAlertDialog;
class QPushButton;
struct DialogServices;

struct OkCancelButtons {
    QPushButton *cancel;
    QPushButton *ok;
};

/// Sets the dialog's actions to Cancel and OK (named `<prefix>Cancel` and `<prefix>Ok`); OK
/// also runs on Enter, Cancel on Escape.
OkCancelButtons setOkCancelActions(CustomAlertDialog &dialog, const DialogServices &services,
    const QString &namePrefix, const std::function<void()> &ok,
    const std::function<void()> &cancel);
