/// The settings for print jobs a peer sends to this machine: what to do with an incoming job
/// (empty: the default printer, "selected": the chosen printer, "dismiss": refuse it), the
/// printers this machine has, and the chosen printer. Plain data, loaded on the GUI thread.
#pragma once

#include <QString>
#include <QStringList>

class ModelContext;

struct PrinterOptions {
    static inline const QString kActionSelected = QStringLiteral("selected");
    static inline const QString kActionDismiss = QStringLiteral("dismiss");

    QString action;
    QStringList printerNames;
    QString selectedPrinter;

    /// Reads the three. An unknown stored action reads as empty. When the chosen printer is
    /// gone while jobs go to it, the action becomes empty and the first printer (or none) the
    /// chosen one, in the result and in the store (not awaited).
    static PrinterOptions load(ModelContext &context);
};
