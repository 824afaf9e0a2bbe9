/// The installer window's page: where to install, which shortcuts to make, and the buttons to
/// install or to run without installing.
#pragma once

#include <QWidget>

class InstallModel;
class QCheckBox;
class QLineEdit;
class WindowContext;

class InstallPage : public QWidget
{
    Q_OBJECT

public:
    explicit InstallPage(WindowContext &context, QWidget *parent = nullptr);

    /// " startmenu", " desktopicon" and " printer", each for a ticked box, in this order.
    QString installOptions() const;

private:
    InstallModel *m_model;
    QLineEdit *m_path;
    QCheckBox *m_startMenu;
    QCheckBox *m_desktopIcon;
    QCheckBox *m_printer;
};
