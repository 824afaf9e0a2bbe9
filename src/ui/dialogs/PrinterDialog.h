/// The incoming print-job dialog: which printer to use, whether to keep the choice and whether
/// to ask again, over its PrinterDialogModel (which it owns).
#pragma once

#include <memory>

#include <QList>
#include <QWidget>

class OverlayDialogManager;
class PrinterDialogModel;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QRadioButton;
class QScrollArea;
struct DialogServices;

class PrinterDialogView : public QWidget
{
    Q_OBJECT

public:
    PrinterDialogView(
        const DialogServices &services, PrinterDialogModel &model, QWidget *parent = nullptr);

    QScrollArea *printerList() const { return m_list; }
    QList<QLabel *> printerRows() const { return m_rows; }

private:
    void refresh();

    PrinterDialogModel &m_model;
    QRadioButton *m_useDefault;
    QRadioButton *m_useSelected;
    QScrollArea *m_list;
    QList<QLabel *> m_rows;
    QCheckBox *m_saveSettings;
    QCheckBox *m_dontShowAgain;
};

/// Shows the dialog under the manager's running number; OK is also Enter, Cancel also Escape.
void showPrinterDialog(OverlayDialogManager &manager, std::unique_ptr<PrinterDialogModel> model);
