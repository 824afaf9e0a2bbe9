/*
 * Starts one asynchronous folder check from the constructor and turns its answer into a coloured
 * line, or leaves the label hidden when there is nothing to report. All three outcomes end in
 * settled(), so waiting code needs no separate path for errors.
 */
#include "InstallDirectoryWarning.h"

#include <QFuture>

#include "common/Async.h"
#include "models/install/InstallModel.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

InstallDirectoryWarning::InstallDirectoryWarning(
    InstallModel &model, const QString &path, const Texts &texts, QWidget *parent)
    : QLabel(parent)
    , m_path(path)
{
    setObjectName(u"installDirectoryWarning"_s);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    hide();
    async::onFinished(model.needsDirectoryWarning(path), this, [this, texts](QFuture<bool> needs) {
        if (const std::exception_ptr error = async::errorOf(needs)) {
            showLine(u"%1: %2"_s.arg(texts.error, InstallModel::errorText(error)),
                MyTheme::of(this).colors.error);
        } else if (needs.result()) {
            showLine(texts.notEmptyTip, QColor::fromRgba(kWarningColor));
        }
        // Set before the signal, so a slot that asks isSettled() already gets true.
        m_settled = true;
        Q_EMIT settled();
    });
}

void InstallDirectoryWarning::showLine(const QString &text, const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
    setText(text);
    show();
}
