/// The page of one session tab until the session views of its kind exist: it says which peer it
/// is reaching and, for remote-desktop and camera sessions, shows the peer's picture fitted into
/// the page on black, straight from the session's image model.
#pragma once

#include <QPointer>
#include <QWidget>

class ImageModel;
class QLabel;
class SessionController;
class WindowContext;

class SessionPage : public QWidget
{
    Q_OBJECT

public:
    SessionPage(WindowContext &context, SessionController &session, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onImageChanged(const QRect &changed);
    /// Where the picture is drawn, fitted into the page.
    QRect pictureTarget() const;

    QPointer<ImageModel> m_image;
    QLabel *m_waiting;
};
