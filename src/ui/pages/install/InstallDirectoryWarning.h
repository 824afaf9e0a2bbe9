/// The line under the installation path: empty while its folder is checked and when nothing is
/// there; the not-empty tip in dark orange when something is; "Error: …" in the theme's error
/// colour when the folder cannot be inspected. Made for one path text: a new text gets a new
/// line, so an older check never shows.
#pragma once

#include <QLabel>

class InstallModel;

class InstallDirectoryWarning : public QLabel
{
    Q_OBJECT

public:
    static constexpr QRgb kWarningColor = 0xFFE65C00;

    /// The line's two texts, translated.
    struct Texts {
        QString notEmptyTip;
        QString error;
    };

    InstallDirectoryWarning(
        InstallModel &model, const QString &path, const Texts &texts, QWidget *parent);

    const QString &path() const { return m_path; }
    /// Whether the check has answered.
    bool isSettled() const { return m_settled; }

Q_SIGNALS:
    void settled();

private:
    void showLine(const QString &text, const QColor &color);

    QString m_path;
    bool m_settled = false;
};
