/// The choices of the incoming print-job dialog: default or selected printer, which printer,
/// whether to keep the choice and whether to ask again; OK answers the core with the printer,
/// Cancel refuses the job. Made by the session model for each "printer_request"; the dialog
/// that shows it owns it. GUI thread.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

class ModelContext;

class PrinterDialogModel : public QObject
{
    Q_OBJECT

public:
    static inline const QString kActionDefault = QString();
    static inline const QString kActionSelected = QStringLiteral("selected");

    static constexpr int kRowHeight = 30;
    static constexpr int kMinRows = 3;
    static constexpr int kMaxRows = 8;
    /// The printer list's height: a row each, at least kMinRows and at most kMaxRows (it
    /// scrolls beyond).
    static int listHeight(qsizetype printers);

    /// Loads the stored choices and the local printers.
    PrinterDialogModel(ModelContext &context, const QUuid &sessionId, int jobId,
        const QString &path, QObject *parent = nullptr);
    /// A dialog closed without an answer (dismissed with the session's other dialogs) refuses
    /// the job, so none stays pending in the core.
    ~PrinterDialogModel() override;

    /// kActionDefault or kActionSelected.
    const QString &action() const { return m_action; }
    void setAction(const QString &action);
    const QStringList &printers() const { return m_printers; }
    const QString &selectedPrinter() const { return m_selectedPrinter; }
    /// A tap on a printer row: chooses it, but only while the selected printer is in use.
    void tapPrinter(const QString &name);
    bool saveSettings() const { return m_saveSettings; }
    /// Stored at once.
    void setSaveSettings(bool save);
    bool dontShowAgain() const { return m_dontShowAgain; }
    void setDontShowAgain(bool dontShow);

    /// Prints on the chosen printer and stores what the boxes ask to keep; then closeRequested.
    void submit();
    /// Refuses the job; with "don't show again" later jobs are dismissed without asking. Then
    /// closeRequested.
    void cancel();

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    void refuse();

    ModelContext &m_context;
    const QUuid m_sessionId;
    const int m_jobId;
    const QString m_path;
    QString m_action;
    QStringList m_printers;
    QString m_selectedPrinter;
    bool m_saveSettings = false;
    bool m_dontShowAgain = false;
    bool m_answered = false;
};
