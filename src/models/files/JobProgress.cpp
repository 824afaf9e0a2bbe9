#include "JobProgress.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "common/Formatting.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

qint64 JobProgress::shownFinishedSize() const
{
    return state == JobState::done ? totalSize : finishedSize;
}

QString JobProgress::percentText() const
{
    if (totalSize < 1)
        return u"0%"_s;
    const double percent = double(shownFinishedSize()) / double(totalSize) * 100.0;
    return QString::number(std::round(percent), 'f', 0) + u'%';
}

QString JobProgress::display(ModelContext &context) const
{
    if (type == JobType::transfer && state == JobState::done && isCancelled())
        return translate(context, u"Cancel"_s);
    if (type == JobType::transfer && state == JobState::done && isSkipped())
        return translate(context, u"Skipped"_s);
    if (type == JobType::deleteFile && isCancelled())
        return translate(context, u"Cancel"_s);
    return jobStateDisplay(context, state);
}

namespace {

/// Parts joined by ", ", empty ones left out, so no separator ever dangles.
QString joinedStatusParts(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept.append(part);
    }
    return kept.join(u", "_s);
}

} // namespace

QString JobProgress::getStatus(ModelContext &context) const
{
    int shownFile = hasProgress ? fileNum + 1 : fileNum;
    shownFile = state == JobState::done ? numEntries : std::min(shownFile, numEntries);
    const qint64 finished = shownFinishedSize();
    const QString files
        = QString::number(shownFile) + u'/' + QString::number(numEntries) + u" files"_s;
    const QString total = totalSize < 1 ? QString() : readableFileSize(double(totalSize));
    const QString progress = totalSize < 1 || finished < 1
        ? QString()
        : readableFileSize(double(finished)) + u" / "_s + total;
    // An error names itself; the markers already chose the display text.
    QString state = display(context);
    if (this->state == JobState::error && !err.isEmpty() && !isCancelled())
        state += u": "_s + err;

    switch (type) {
    case JobType::deleteFile:
        return state;
    case JobType::deleteDir: {
        QString text = hasEnded() ? state : QString();
        if (!text.isEmpty())
            text += u' ';
        text += files;
        return joinedStatusParts({text, total});
    }
    case JobType::transfer:
        break;
    }
    const bool running = this->state == JobState::inProgress;
    const QString head = running || this->state == JobState::none ? QString() : state;
    return joinedStatusParts({head, files, running ? progress : total});
}
