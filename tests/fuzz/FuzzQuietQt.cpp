// The start of the Qt-side targets that need nothing else: Qt logs nothing, since log lines
// would slow the fuzzer down and bury its own report.

#include <cstddef>

#include <QtGlobal>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}
