/*
 * Turns a fatal signal into a small text dump on disk, then ends the process. setDumpPath() does
 * the work that allocates: it resolves and creates the folder, copies its name into a static
 * buffer and only then installs the handlers. On a crash, onCrashSignal() lets one thread through
 * by means of g_handlingThread, writes the file under a fresh uuid, reports to standard error and
 * raises the signal again. sendDumps() is ordinary code outside the signal path and gives each
 * dump found to an uploader of its own.
 */
#include "Log/QBreakpad/handler/QBreakpadHandler.h"

#include "Log/QBreakpad/sender/QBreakpadHttpUploader.h"
#include "common/CCommonHelper.h"

#include <QAtomicInt>
#include <QDebug>
#include <QDir>
#include <QThread>

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Everything the signal handler needs is prepared here beforehand: it may
// neither allocate nor lock.
constexpr size_t kPathCapacity = 4096;
char g_dumpFolder[kPathCapacity];
constexpr size_t kAltStackSize = 64 * 1024;
char g_altStack[kAltStackSize];
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// The thread that writes the dump (0: none yet).
volatile long g_handlingThread = 0;

// A fixed-size text buffer with async-signal-safe appends.
struct SafeText
{
    // Not initialised before the first append. Appends stop one byte short of the end to leave
    // room for the terminator, so text that is too long is cut.
    char data[kPathCapacity];
    size_t size = 0;

    void add(const char *text)
    {
        while (*text && size + 1 < sizeof(data))
            data[size++] = *text++;
        data[size] = '\0';
    }
    void addUnsigned(unsigned long long value, unsigned base)
    {
        char digits[32];
        int n = 0;
        // Digits come out lowest first and are copied back in reverse: 135 in base 10 is stored as
        // 5, 3, 1. The do-while makes 0 print as "0" instead of nothing.
        do {
            digits[n++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value && n < 32);
        while (n > 0 && size + 1 < sizeof(data))
            data[size++] = digits[--n];
        data[size] = '\0';
    }
};

void writeAll(int fd, const char *data, size_t size)
{
    // write() may take only part of the data, so the rest is offered again; an error or a zero
    // result ends the attempt.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}

const char *signalName(int signo)
{
    switch (signo) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    case SIGSYS: return "SIGSYS";
    default: return "signal";
    }
}

// A random (version 4) uuid from /dev/urandom, formatted without allocating.
void addNewUuid(SafeText &text)
{
    unsigned char bytes[16] = {};
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    bool filled = false;
    if (fd >= 0) {
        filled = ::read(fd, bytes, sizeof(bytes)) == ssize_t(sizeof(bytes));
        ::close(fd);
    }
    // Without random bytes a linear congruential generator, seeded from the process id and a stack
    // address, fills in. Its top byte is used because the low bits of such a generator repeat
    // soonest.
    if (!filled) {
        unsigned long long seed = (unsigned long long)::getpid() * 6364136223846793005ULL
                                  + (unsigned long long)(uintptr_t)&text;
        for (unsigned char &b : bytes) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            b = (unsigned char)(seed >> 56);
        }
    }
    // Sets the version digit to 4 and the two variant bits to 10: 0xAB in byte 6 becomes 0x4B,
    // 0xFF in byte 8 becomes 0xBF.
    bytes[6] = (unsigned char)((bytes[6] & 0x0F) | 0x40);
    bytes[8] = (unsigned char)((bytes[8] & 0x3F) | 0x80);
    for (int i = 0; i < 16; ++i) {
        // Dashes before these bytes give the 8-4-4-4-12 grouping, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.add("-");
        const char hex[3] = {"0123456789abcdef"[bytes[i] >> 4], "0123456789abcdef"[bytes[i] & 0xF], 0};
        text.add(hex);
    }
}

// The result reflects the header write alone, since backtrace_symbols_fd() returns nothing. That
// call writes straight to the descriptor, whereas backtrace_symbols() would allocate.
bool writeDump(int fd, int signo, const siginfo_t *info)
{
    SafeText head;
    head.add("Signal: ");
    head.addUnsigned((unsigned)signo, 10);
    head.add(" (");
    head.add(signalName(signo));
    head.add(")\nFault address: 0x");
    head.addUnsigned((unsigned long long)(uintptr_t)(info ? info->si_addr : nullptr), 16);
    head.add("\nProcess: ");
    head.addUnsigned((unsigned long long)::getpid(), 10);
    head.add("\nBacktrace:\n");
    const ssize_t written = ::write(fd, head.data, head.size);
    void *frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    return written == ssize_t(head.size);
}

void onCrashSignal(int signo, siginfo_t *info, void *)
{
    const long self = long(::syscall(SYS_gettid));
    // The swap from 0 lets exactly one thread through, and as the value is not reset afterwards, a
    // process writes at most one dump.
    if (!__sync_bool_compare_and_swap(&g_handlingThread, 0L, self)) {
        // A fault inside the handler itself: give up at once.
        if (g_handlingThread == self)
            ::_exit(QBreakpadHandler::kDumpFailedExitCode);
        // Another thread is writing the one dump and will end the process.
        for (;;)
            ::pause();
    }

    SafeText path;
    path.add(g_dumpFolder);
    path.add("/");
    addNewUuid(path);
    path.add(".dmp");

    // O_EXCL makes the open fail if the name exists, so an earlier dump is not overwritten.
    const int fd = ::open(path.data, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool written = false;
    if (fd >= 0) {
        written = writeDump(fd, signo, info);
        // close() stands first so that it runs even after a failed write; the other order would
        // skip it.
        written = ::close(fd) == 0 && written;
    }

    SafeText report;
    report.add(written ? "Succeed to write minidump" : "Failed to write minidump");
    report.add(", dump path: ");
    report.add(path.data);
    report.add("\n");
    writeAll(STDERR_FILENO, report.data, report.size);

    if (!written)
        ::_exit(QBreakpadHandler::kDumpFailedExitCode);

    // Die of the original signal so that the parent sees a crash. The signal
    // is blocked while its handler runs: unblock it, or raise() would only
    // leave it pending.
    ::signal(signo, SIG_DFL);
    sigset_t crashSignal;
    sigemptyset(&crashSignal);
    sigaddset(&crashSignal, signo);
    ::sigprocmask(SIG_UNBLOCK, &crashSignal, nullptr);
    ::raise(signo);
    ::_exit(QBreakpadHandler::kDumpFailedExitCode);
}

// The signal actions hold for the whole process, but sigaltstack() applies to the calling thread.
void installSignalHandlers()
{
    stack_t altStack = {};
    altStack.ss_sp = g_altStack;
    altStack.ss_size = kAltStackSize;
    ::sigaltstack(&altStack, nullptr);

    // The first backtrace() may load the unwinder; do it now, not in the handler.
    void *warmUp[2];
    ::backtrace(warmUp, 2);

    struct sigaction action = {};
    action.sa_sigaction = onCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // With an empty mask only the signal being handled is blocked, so a different crash signal
    // inside the handler enters onCrashSignal() again and takes its early exit.
    sigemptyset(&action.sa_mask);
    for (int signo : kCrashSignals)
        ::sigaction(signo, &action, nullptr);
}
} // namespace

QBreakpadHandler *QBreakpadHandler::getInstance()
{
    // 0 not started, 1 being created, 2 created.
    static QAtomicInt state(0);
    static QBreakpadHandler *instance = nullptr;
    // Deletes the instance at normal process exit. Being local to a member function, this type may
    // call the private destructor.
    static struct Holder
    {
        ~Holder() { delete instance; }
    } holder;
    // The thread that moves the state from 0 to 1 creates the object. The others yield until they
    // load 2, whose release store makes the finished object visible to them.
    for (;;) {
        if (state.loadAcquire() == 2)
            return instance;
        if (state.testAndSetOrdered(0, 1)) {
            instance = new QBreakpadHandler;
            state.storeRelease(2);
            return instance;
        }
        QThread::yieldCurrentThread();
    }
}

void QBreakpadHandler::setDumpPath(const QString &path)
{
    QString folder = path;
    if (QDir::isRelativePath(folder))
        folder = QDir::cleanPath(CCommonHelper::appDirPath() + QLatin1Char('/') + folder);
    QDir().mkpath(folder);
    const QByteArray local = folder.toLocal8Bit();
    // The 64 spare bytes cover what the handler appends to the folder: a slash, 36 uuid
    // characters, ".dmp" and the terminator, 42 bytes.
    if (!QDir(folder).exists() || size_t(local.size()) + 64 >= kPathCapacity) {
        qDebug("Failed to set dump path which not exists: %s", local.constData());
        return;
    }
    m_dumpPath = folder;
    // The extra byte is the terminator that SafeText::add() stops at. Copying before installing
    // keeps the handler from running with an empty folder name.
    std::memcpy(g_dumpFolder, local.constData(), size_t(local.size()) + 1);
    installSignalHandlers();
}

void QBreakpadHandler::sendDumps()
{
    // QDir takes an empty path as the working directory, whose files must not be sent.
    if (m_dumpPath.isEmpty())
        return;
    const QStringList dumps = QDir(m_dumpPath).entryList({QStringLiteral("*.dmp")}, QDir::Files);
    for (const QString &name : dumps) {
        qDebug() << "Sending " + name;
        auto *uploader = new QBreakpadHttpUploader(m_uploadUrl, this);
        // Deletion has to be deferred: finished() is emitted in the middle of onUploadFinished(),
        // which still uses the uploader's members afterwards.
        connect(uploader, &QBreakpadHttpUploader::finished, uploader, &QObject::deleteLater);
        uploader->uploadDump(m_dumpPath + QLatin1Char('/') + name);
    }
}
