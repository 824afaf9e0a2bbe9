/// A file-transfer session's model over scripted core calls: a session object that is never
/// started (its peer platform set by the test), the fake clock of its window, and steps that
/// move the clock through the panes' pauses.
#pragma once

#include <QPointer>

#include "FakeFileCalls.h"
#include "ListingJson.h"
#include "LogCapture.h"
#include "ModelTest.h"
#include "Settle.h"
#include "models/files/FileController.h"
#include "models/files/FileFetcher.h"
#include "models/files/FileModel.h"
#include "models/files/SelectedItems.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"

class FileModelFixture : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ModelContext &context = openedContext();
        ffi = new FFI(context, std::nullopt, &context);
        auto fake = std::make_unique<FakeFileCalls>();
        calls = fake.get();
        model = new FileModel(*ffi, std::move(fake));
        ffi->setFileModel(model);
        calls->home = QStringLiteral("/home/u");
        calls->localDirs.insert(calls->home, listingJson(calls->home, {{QStringLiteral("a.txt")}}));
    }

    FileController &local() { return model->localController(); }
    FileController &remote() { return model->remoteController(); }

    /// Lets what is ready run, then moves the clock on.
    void advance(std::chrono::milliseconds by)
    {
        settle();
        clock().advance(by);
        settle();
    }

    /// The peer answers a folder read.
    void peerAnswers(const QString &path, std::initializer_list<ListedEntry> entries = {})
    {
        model->receiveFileDir(fileDirEvent(listingJson(path, entries)));
        settle();
    }

    /// Starts both panes; the peer's home is /home/peer.
    void startPanes()
    {
        model->onReady();
        advance(std::chrono::milliseconds(100));
        advance(std::chrono::milliseconds(1000));
        advance(std::chrono::milliseconds(100));
        peerAnswers(QStringLiteral("/home/peer"), {{QStringLiteral("p.txt")}});
        advance(std::chrono::milliseconds(1000));
    }

    QStringList localReadPaths() const
    {
        QStringList paths;
        for (const FakeFileCalls::Request &read : calls->localReads)
            paths.append(read.path);
        return paths;
    }
    QStringList remoteReadPaths() const
    {
        QStringList paths;
        for (const FakeFileCalls::Request &read : calls->remoteReads)
            paths.append(read.path);
        return paths;
    }

    QPointer<FFI> ffi;
    FakeFileCalls *calls = nullptr;
    FileModel *model = nullptr;
};
