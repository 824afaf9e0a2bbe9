/// The installer's page content: the title, the installation path with "Change Path" and the
/// warning line under it, the three choices, the agreement notice, and the bottom row with the
/// progress bar, "Cancel", "Accept and Install" and "Run without install". A view of its
/// InstallModel, to which it lends the folder picker and the folder dialog. It also ends the
/// window: "Cancel" and every close request of the window close the window's global session
/// object, the window and the program.
#pragma once

#include <functional>
#include <optional>

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include "models/install/InstallPrompts.h"
#include "ui/dialogs/DialogServices.h"
#include "ui/pages/install/InstallDirectoryWarning.h"

class AppWindow;
class InstallModel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class WindowContext;

class InstallPageBody : public QWidget, private InstallPrompts
{
    Q_OBJECT

public:
    /// The folder picker; the platform's when not given.
    using FolderPicker = std::function<QFuture<std::optional<QString>>()>;

    InstallPageBody(AppWindow &window, FolderPicker pickFolder = {}, QWidget *parent = nullptr);

    InstallModel &model() const { return *m_model; }
    /// The warning line of the path shown now.
    InstallDirectoryWarning *warning() const { return m_warning; }

    /// The window is to close: the global session object closes, the window stops holding
    /// itself open and closes, and the program ends.
    void onWindowClose();

private:
    // InstallPrompts, for the model.
    QFuture<std::optional<QString>> pickFolder() override;
    QFuture<bool> showDirectoryDialog(const QString &message, bool isError) override;

    QString text(const QString &key) const { return m_services.tr(key); }
    QWidget *buildTitle();
    QWidget *buildPathTable();
    QLayout *buildBottomRow();
    void showPath(const QString &path);
    void showState();

    AppWindow &m_window;
    WindowContext &m_context;
    DialogServices m_services;
    FolderPicker m_pickFolder;
    InstallModel *m_model;
    QLineEdit *m_pathField = nullptr;
    QPushButton *m_changePath = nullptr;
    QVBoxLayout *m_warningSlot = nullptr;
    QPointer<InstallDirectoryWarning> m_warning;
    QProgressBar *m_progress = nullptr;
    QWidget *m_progressGap = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_install = nullptr;
    QPushButton *m_runWithoutInstall = nullptr;
    bool m_closing = false;
};
