/*
 * Builds the widgets once in the constructor, then keeps them in step with the model through its
 * signals: a changed path replaces the warning line, a changed state switches the buttons and the
 * progress bar. Clicks go to the model, which calls back through the InstallPrompts overrides when
 * it needs a folder or an answer. Closing is the page's own path, shared by "Cancel" and the
 * window's close request, and runs at most once.
 */
#include "InstallPageBody.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/WindowContext.h"
#include "common/Async.h"
#include "models/install/InstallModel.h"
#include "models/session/FFI.h"
#include "models/window/Translate.h"
#include "platform/WindowManager.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/FolderPicker.h"
#include "ui/pages/install/AgreementNotice.h"
#include "ui/pages/install/InstallDirectoryDialog.h"
#include "ui/pages/install/InstallDirectoryWarning.h"
#include "ui/pages/install/InstallIcons.h"
#include "ui/pages/install/InstallOptionRow.h"
#include "ui/theme/MyTheme.h"
#include "ui/windows/AppWindow.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kInstallTitlePixelSize = 24;
constexpr int kInstallPageMargin = 30;
} // namespace

// The model gets the page both as its prompts and as its QObject parent, so it goes with the page.
// Members are initialised in declaration order, so m_context must stay declared before m_model.
InstallPageBody::InstallPageBody(AppWindow &window, FolderPicker pickFolder, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_context(window.context())
    , m_services(window.dialogServices())
    , m_pickFolder(std::move(pickFolder))
    , m_model(new InstallModel(m_context, *this, this))
{
    setObjectName(u"installPageBody"_s);
    auto *column = new QVBoxLayout(this);
    // The sides get 30 pixels, top and bottom 30 - 10 = 20.
    column->setContentsMargins(
        kInstallPageMargin, kInstallPageMargin - 10, kInstallPageMargin, kInstallPageMargin - 10);
    column->setSpacing(8);
    column->addWidget(buildTitle());
    column->addSpacing(12);
    column->addWidget(buildPathTable());
    column->addSpacing(8);
    column->addWidget(new InstallOptionRow(
        *m_model, InstallChoice::startMenu, text(u"Create start menu shortcuts"_s), this));
    column->addWidget(new InstallOptionRow(
        *m_model, InstallChoice::desktopIcon, text(u"Create desktop icon"_s), this));
    column->addWidget(new InstallOptionRow(
        *m_model, InstallChoice::printer, text(m_model->printerLabelKey()), this));
    column->addSpacing(12);
    column->addWidget(new AgreementNotice(m_services, this));
    column->addStretch(1);
    column->addLayout(buildBottomRow());

    connect(m_model, &InstallModel::pathChanged, this, &InstallPageBody::showPath);
    connect(m_model, &InstallModel::stateChanged, this, &InstallPageBody::showState);
    connect(&window.windowManager(), &WindowManager::closeRequested, this,
        &InstallPageBody::onWindowClose);
    // Filled by hand first, since a signal emitted before the connections above went unseen.
    // start() comes last, so that whatever it changes finds the slots connected and the widgets
    // built.
    showPath(m_model->path());
    showState();
    m_model->start();
}

QWidget *InstallPageBody::buildTitle()
{
    auto *title = new QLabel(text(u"Installation"_s), this);
    title->setObjectName(u"installTitle"_s);
    QFont font = title->font();
    font.setPixelSize(kInstallTitlePixelSize);
    font.setWeight(QFont::Medium);
    title->setFont(font);
    return title;
}

QWidget *InstallPageBody::buildPathTable()
{
    auto *table = new QWidget(this);
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    grid->addWidget(new QLabel(text(u"Installation Path"_s) + u':', table), 0, 0);
    m_pathField = new QLineEdit(table);
    m_pathField->setObjectName(u"path"_s);
    // For display: a new path arrives from the model through showPath().
    m_pathField->setReadOnly(true);
    grid->addWidget(m_pathField, 0, 1);
    const QColor iconColor = MyTheme::of(this).colors.outlinedText;
    DialogButtonOptions folder = DialogButtonOptions::outlined();
    folder.icon = installIcon(InstallIcon::folder, iconColor);
    // The future is dropped here, as the page learns of a new path through pathChanged.
    m_changePath = dialogButton(
        m_services, u"Change Path"_s,
        [this] {
            (void)async::tolerant(m_model->selectInstallPath(), this, "Choosing the folder:");
        },
        folder, table);
    m_changePath->setObjectName(u"changePath"_s);
    grid->addWidget(m_changePath, 0, 2);
    m_warningSlot = new QVBoxLayout;
    m_warningSlot->setContentsMargins(0, 0, 0, 0);
    // Row 1 from column 1, two columns wide: the warning sits under the field and the button, not
    // under the label.
    grid->addLayout(m_warningSlot, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    return table;
}

QLayout *InstallPageBody::buildBottomRow()
{
    // Has no parent until the constructor's addLayout() takes it over; the widgets in it are
    // children of the page from the start.
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"installProgress"_s);
    m_progress->setRange(0, 0); // no figure: the core reports none
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    row->addWidget(m_progress, 1);
    // Takes the bar's place with the same stretch factor. showState() shows exactly one of the
    // two, so the buttons stay at the right end when the bar is hidden.
    m_progressGap = new QWidget(this);
    row->addWidget(m_progressGap, 1);

    const QColor iconColor = MyTheme::of(this).colors.outlinedText;
    auto button = [this, iconColor](const QString &text, InstallIcon icon, const QString &name,
                      std::function<void()> action) {
        DialogButtonOptions options = DialogButtonOptions::outlined();
        options.icon = installIcon(icon, iconColor);
        QPushButton *made = dialogButton(m_services, text, std::move(action), options, this);
        made->setObjectName(name);
        return made;
    };
    m_cancel = button(u"Cancel"_s, InstallIcon::close, u"cancel"_s, [this] { onWindowClose(); });
    m_install = button(u"Accept and Install"_s, InstallIcon::check, u"install"_s,
        [this] { (void)async::tolerant(m_model->install(), this, "Installation:"); });
    row->addWidget(m_cancel);
    row->addWidget(m_install);
    // Asked once, while the page is built. Without the offer the pointer stays null, which is why
    // showState() tests it.
    if (m_model->offersRunWithoutInstall()) {
        m_runWithoutInstall = button(u"Run without install"_s, InstallIcon::screenShare,
            u"runWithoutInstall"_s, [this] { m_model->runWithoutInstall(); });
        row->addWidget(m_runWithoutInstall);
    }
    return row;
}

// On the first call m_warning is null and the delete does nothing. Later the delete is immediate,
// so the old line has left the slot before the new one is added and the two never stand together.
void InstallPageBody::showPath(const QString &path)
{
    m_pathField->setText(path);
    // A line per path text: the check of an earlier text never shows.
    delete m_warning;
    m_warning = new InstallDirectoryWarning(
        *m_model, path, {text(u"install-directory-not-empty-tip"_s), text(u"Error"_s)}, this);
    // Adding it to the layout also moves the line from the page to the path table, its parent from
    // here on.
    m_warningSlot->addWidget(m_warning);
}

void InstallPageBody::showState()
{
    const bool buttons = m_model->buttonsEnabled();
    m_changePath->setEnabled(buttons);
    m_install->setEnabled(buttons);
    if (m_runWithoutInstall)
        m_runWithoutInstall->setEnabled(buttons);
    // The model answers for "Cancel" separately, so it need not follow the other buttons.
    m_cancel->setEnabled(m_model->cancelEnabled());
    m_progress->setVisible(m_model->showProgress());
    m_progressGap->setVisible(!m_model->showProgress());
}

void InstallPageBody::onWindowClose()
{
    // Set on the first pass and never cleared: a second click, or a close request that arrives
    // while the window goes down, returns here.
    if (std::exchange(m_closing, true))
        return;
    // Runs under the window's context rather than the page, and nothing below waits for it to
    // finish. Without a global session object the rest still runs.
    if (FFI *ffi = m_context.globalFfi())
        (void)async::tolerant(ffi->close(), &m_context, "Closing the installer's session:");
    WindowManager &window = m_window.windowManager();
    // The hold must be off before close(); a request that came back instead would be dropped by
    // the m_closing test.
    window.setPreventClose(false);
    window.close();
    Q_EMIT m_context.programEndRequested();
}

QFuture<std::optional<QString>> InstallPageBody::pickFolder()
{
    // An empty function tests false and selects the platform's picker. The `::` is needed because
    // the plain name would find this method, which takes no argument.
    return m_pickFolder ? m_pickFolder() : ::pickFolder(this);
}

QFuture<bool> InstallPageBody::showDirectoryDialog(const QString &message, bool isError)
{
    return showInstallDirectoryDialog(m_window.overlayArea(), m_services, message, isError);
}
