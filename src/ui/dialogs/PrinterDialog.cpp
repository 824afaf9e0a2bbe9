/*
 * Shows an incoming print job as a view over a PrinterDialogModel and keeps the two in step both
 * ways. Radio buttons, check boxes and printer rows report each change to the model, and the
 * model's `changed` signal runs `refresh`, which writes the model's state back into the widgets.
 * `showPrinterDialog` carries the model through the dialog builder until the dialog becomes its
 * parent. OK and Cancel only call the model; the dialog closes when the model emits
 * `closeRequested`.
 */
#include "PrinterDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "models/dialogs/PrinterDialogModel.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/DialogContent.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OkCancelActions.h"
#include "ui/dialogs/OverlayDialogManager.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kListWidth = 500;
constexpr int kRowPointSize = 14;
// Opaque ARGB; `refresh` halves the alpha while the default printer is in use.
constexpr QRgb kSelectedRow = 0xFF2C8CFF;

/// A printer row: a tap chooses it (the model decides whether that counts).
class PrinterRow : public QLabel
{
public:
    PrinterRow(const QString &name, PrinterDialogModel &model)
        : QLabel(name)
        , m_model(model)
    {
        // Row height and list height both come from the model class, so a change to one has to be
        // matched there by the other.
        setFixedHeight(PrinterDialogModel::kRowHeight);
        QFont font = this->font();
        font.setPointSize(kRowPointSize);
        setFont(font);
        // QLabel's automatic format would render a printer name that looks like HTML as rich text.
        setTextFormat(Qt::PlainText);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The label's text doubles as the printer's key, so it has to stay exactly the model's
        // name, without eliding or decoration. Other mouse buttons are ignored.
        if (event->button() == Qt::LeftButton)
            m_model.tapPrinter(text());
    }

private:
    PrinterDialogModel &m_model;
};

} // namespace

PrinterDialogView::PrinterDialogView(
    const DialogServices &services, PrinterDialogModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        createDialogContent(services, services.tr(u"print-incoming-job-confirm-tip"_s)));
    m_useDefault = new QRadioButton(services.tr(u"use-the-default-printer-tip"_s));
    m_useDefault->setObjectName(u"printerUseDefault"_s);
    m_useSelected = new QRadioButton(services.tr(u"use-the-selected-printer-tip"_s));
    m_useSelected->setObjectName(u"printerUseSelected"_s);
    // Adding both buttons to this layout gives them the same parent, and that is what makes Qt
    // treat them as one exclusive pair.
    column->addWidget(m_useDefault);
    column->addWidget(m_useSelected);

    m_list = new QScrollArea;
    m_list->setObjectName(u"printerList"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The printers are read once, here and in the loop below. `refresh` restyles the existing rows
    // but adds or removes none.
    m_list->setFixedSize(kListWidth, PrinterDialogModel::listHeight(model.printers().size()));
    auto *rows = new QWidget;
    auto *rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(0);
    for (const QString &name : model.printers()) {
        auto *row = new PrinterRow(name, model);
        m_rows.append(row);
        rowColumn->addWidget(row);
    }
    // Takes up spare height, so that a few rows stay together at the top.
    rowColumn->addStretch(1);
    m_list->setWidget(rows);
    column->addWidget(m_list);

    m_saveSettings = new QCheckBox(services.tr(u"save-settings-tip"_s));
    m_saveSettings->setObjectName(u"printerSaveSettings"_s);
    m_dontShowAgain = new QCheckBox(services.tr(u"dont-show-again-tip"_s));
    m_dontShowAgain->setObjectName(u"printerDontShowAgain"_s);
    column->addWidget(m_saveSettings);
    column->addWidget(m_dontShowAgain);

    // A switch makes both buttons emit `toggled`, one with false and one with true. Acting on true
    // alone gives one `setAction` per switch.
    connect(m_useDefault, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_model.setAction(PrinterDialogModel::kActionDefault);
    });
    connect(m_useSelected, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_model.setAction(PrinterDialogModel::kActionSelected);
    });
    connect(m_saveSettings, &QCheckBox::toggled, this,
        [this](bool on) { m_model.setSaveSettings(on); });
    connect(m_dontShowAgain, &QCheckBox::toggled, this,
        [this](bool on) { m_model.setDontShowAgain(on); });
    connect(&m_model, &PrinterDialogModel::changed, this, &PrinterDialogView::refresh);
    refresh();
}

// Brings every control in line with the model. The `setChecked` calls can fire the `toggled`
// handlers again, but these only hand the model the value it already holds.
void PrinterDialogView::refresh()
{
    const bool selected = m_model.action() == PrinterDialogModel::kActionSelected;
    // Any action other than `kActionSelected` shows as the default printer. Qt ignores unchecking
    // the checked button of an exclusive pair, so the change is made by whichever of these two
    // calls passes true, and their order does not matter.
    m_useSelected->setChecked(selected);
    m_useDefault->setChecked(!selected);
    m_saveSettings->setChecked(m_model.saveSettings());
    m_dontShowAgain->setChecked(m_model.dontShowAgain());
    const QString card = palette().color(QPalette::AlternateBase).name(QColor::HexArgb);
    QColor chosen = QColor::fromRgba(kSelectedRow);
    // The chosen row stays marked but faded while the default printer is used: #ff2c8cff becomes
    // #802c8cff.
    if (!selected)
        chosen.setAlphaF(0.5f);
    for (QLabel *row : std::as_const(m_rows)) {
        // Rows are matched by name, so two printers with the same name would both be marked.
        const bool isChosen = row->text() == m_model.selectedPrinter();
        row->setStyleSheet(
            u"QLabel { padding-left: 10px; border-radius: 5px; background: %1; }"_s.arg(
                isChosen ? chosen.name(QColor::HexArgb) : card));
    }
}

void showPrinterDialog(OverlayDialogManager &manager, std::unique_ptr<PrinterDialogModel> model)
{
    const DialogServices services = manager.services();
    // A std::function must be copyable and a unique_ptr is not, hence the shared holder. If the
    // builder never runs, the holder still frees the model.
    auto owned = std::make_shared<std::unique_ptr<PrinterDialogModel>>(std::move(model));
    manager.show([services, owned](const DialogCloser &close) -> QWidget * {
        // `release` leaves the holder empty, so the builder can deliver the model only once.
        PrinterDialogModel *printer = owned->release();
        auto *view = new PrinterDialogView(services, *printer);
        auto *dialog = new CustomAlertDialog(view);
        // From here the dialog owns the model. The view and the button callbacks use it by plain
        // reference or pointer, so it has to live as long as they do.
        printer->setParent(dialog);
        dialog->setTitle(dialogTitle(services, u"Incoming Print Job"_s));
        setOkCancelActions(
            *dialog, services, u"printer"_s, [printer] { printer->submit(); },
            [printer] { printer->cancel(); });
        // The one place that closes the dialog from the model's side; `submit` and `cancel` decide
        // when to ask for it.
        QObject::connect(
            printer, &PrinterDialogModel::closeRequested, dialog, [close] { close(); });
        return dialog;
    });
}
