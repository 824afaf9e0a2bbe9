/// The source of a window's file-job ids, which every core file operation carries as its action
/// id. The core hands them out; when it cannot (not open yet, a broken answer) the window counts
/// its own, always above every id the core issued here, so no two jobs of a window share one.
/// One per window, found through its context; GUI thread.
#pragma once

#include <functional>

#include <QObject>

class ModelContext;

class JobID : public QObject
{
    Q_OBJECT

public:
    /// Asks the core for an id; throws when it cannot give one.
    using CoreSource = std::function<int()>;

    explicit JobID(QObject *parent = nullptr);

    /// The window's one instance.
    static JobID &of(ModelContext &context);

    /// A fresh id from `core`, else the window's next own one.
    int next(const CoreSource &core);

private:
    int m_counter = 0;
};
