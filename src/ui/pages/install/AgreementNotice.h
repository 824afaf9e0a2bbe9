/// The installer's notice: a rounded, bordered box with an information sign and the agreement
/// tip, and under it the link to the end-user licence agreement, whose address (a build
/// setting) shows as its tooltip and opens with the window's URL launcher.
#pragma once

#include <QFrame>
#include <QUrl>

class QLabel;
class QPushButton;
struct DialogServices;

class AgreementNotice : public QFrame
{
    Q_OBJECT

public:
    AgreementNotice(const DialogServices &services, QWidget *parent = nullptr);

    /// The agreement page's address the build was made with.
    static QUrl agreementUrl();

protected:
    void changeEvent(QEvent *event) override;

private:
    /// Colours of the theme shown now.
    void applyTheme();

    QLabel *m_icon;
    QPushButton *m_link;
    bool m_dark = false;
};
