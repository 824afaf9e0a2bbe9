/// The buttons of dialogs: filled ("elevated") or outlined, with a translated label, drawn by
/// the theme through the "buttonRole" property. A button without an action is disabled.
#pragma once

#include <functional>
#include <optional>

#include <QFont>
#include <QIcon>
#include <QString>

class QPushButton;
class QWidget;
struct DialogServices;

struct DialogButtonOptions {
    QIcon icon;
    bool isOutline = false;
    /// Extra style for a filled button only (an outlined button keeps the theme's look).
    QString buttonStyle;
    /// The label's font, when not the theme's.
    std::optional<QFont> style;

    static DialogButtonOptions outlined()
    {
        DialogButtonOptions options;
        options.isOutline = true;
        return options;
    }
};

/// A button labelled with the translation of `text`; `onPressed` runs on a click, on Space, and
/// on Enter once Tab has brought the focus to it.
QPushButton *dialogButton(const DialogServices &services, const QString &text,
    std::function<void()> onPressed, const DialogButtonOptions &options = {},
    QWidget *parent = nullptr);

/// Gives an existing button its action, or disables it when there is none.
void setDialogButtonAction(QPushButton *button, std::function<void()> onPressed);
