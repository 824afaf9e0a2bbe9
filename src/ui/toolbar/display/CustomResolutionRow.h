/// The custom entry of the "Resolution" submenu, on virtual displays: "Custom", a width and a
/// height field (digits only, at most four) and "OK". A size the peer must not get (below 200 in
/// either direction) is refused here with a message under the fields, and nothing is sent.
/// GUI thread.
#pragma once

#include <functional>

#include <QSize>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CustomResolutionRow : public QWidget
{
    Q_OBJECT

public:
    /// The fields start with `start`'s extents (empty for an empty size).
    CustomResolutionRow(
        const QString &label, bool selected, QSize start, QWidget *parent = nullptr);

    /// Gets the two fields' texts when OK is pressed or Return typed.
    void setOnChosen(std::function<void(const QString &width, const QString &height)> onChosen);

    QLineEdit &widthField() { return *m_width; }
    QLineEdit &heightField() { return *m_height; }
    QPushButton &okButton() { return *m_ok; }
    /// The refusal shown under the fields; empty while none.
    QString message() const;
    void showMessage(const QString &message);

private:
    void choose();

    QRadioButton *m_mark;
    QLineEdit *m_width;
    QLineEdit *m_height;
    QPushButton *m_ok;
    QLabel *m_message;
    std::function<void(const QString &, const QString &)> m_onChosen;
};
