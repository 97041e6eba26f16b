#pragma once
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "dataaccess/ConnectionSettings.h"

class DataAccess;
class QLockFile;
class QThread;

// Writes that outlive the window and the program that asked for them: a write the database did
// not take when it was asked (another workstation held it past the wait, a full disk) and that
// must still be done, once. Each is kept as data of a kind (registerKind), and that data is its
// one form: this run's retries and the next run's write both read it, never a closure beside it.
//
// A kept write is a file of its own in its database's folder under `<data folder>/pendientes`
// (folderOf: one folder per server and database, 0700; the file 0600), counted on only once it
// was written whole and read back (a save file's commit reports success on a full disk with an
// empty file): keep() says whether it is in its file, and one that is not waits in memory for
// this run alone. The file names its kind and database; whatever it needs from the settings
// (where pictures go) is read at the time of writing (Kind::settings), never from the file. A
// file that fails its checks (cut short, another program's, an unknown kind, another database,
// data its kind refuses) is set aside (renamed with kSetAsideSuffix, left out of later reads),
// logged in DUZUD.LOG and told once (notice); it is never written.
//
// Writing runs off the window's thread: a worker thread opens a connection of its own on the
// same database, reads each due file, and writes it inside a transaction that holds the write
// lock (waiting for it there, never on the window's thread), then removes the file. The kind's
// write finds a write already done by the data's own key and does nothing (the program may end
// between the commit and the file's removal). A write that fails waits a growing pause before its
// next try (firstPauseMs, doubling, up to maxPauseMs); one that failed failuresBeforeTelling
// times is told once, and stays kept: it is tried again at that slow pace and at the next start.
//
// The run that keeps a file, or reads it, holds its lock (the file's name and ".lock"): another
// run of the program on the same folder leaves it alone while this one lives.
class KeptWrites : public QObject {
    Q_OBJECT
public:
    // How one kind of kept write is checked, told and written. Every function but `settings`
    // runs on the worker thread: they use nothing but what they are given.
    struct Kind {
        // Why this data can never be written as it stands ("" when it can): a field missing or of
        // the wrong type, a name or a path it must not hold.
        std::function<QString(const QJsonObject& data)> check;
        // What the user is told it is ("el mensaje enviado a ... («...»)").
        std::function<QString(const QJsonObject& data)> describe;
        // What the write takes from the settings at the time of writing; read on the keeper's
        // thread before each try.
        std::function<QJsonObject()> settings;
        // The write, inside a transaction of `db` that holds the write lock; it raises on a
        // failure (everything rolled back) and writes nothing when its key is already written.
        std::function<void(DataAccess& db, const QJsonObject& data, const QJsonObject& settings)> write;
    };
    // Once per kind, at program start, before anything is kept or recovered.
    static void registerKind(const QString& kind, const Kind& how);

    static KeptWrites& instance();
    ~KeptWrites() override;

    struct Kept {
        bool inFile = false;
        QString description;
        QString failure;  // why it has no file; "" when it has one
    };
    // Keeps a write of `kind` for `db`'s database, its data what `make` returns. `group` tells
    // apart what belongs together (one send's answered mark and its row) for waiting(). The first
    // try comes after firstPauseMs: the database has just refused it. Its data is made, and its
    // file written and read back, on a thread of its own: both grow with what the write holds (a
    // mail's body and pictures; Qt takes most of a second to put 20 MB of text in a JSON object),
    // so `make` uses nothing but the copies it holds. `done` hears on this thread whether it is in
    // its file. Until then the write is not tried; after, it waits and tries as any other.
    void keep(DataAccess& db, const QString& kind, std::function<QJsonObject()> make, const QString& group,
              std::function<void(const Kept&)> done);
    // The same, returning once the file is written or not.
    Kept keep(DataAccess& db, const QString& kind, std::function<QJsonObject()> make, const QString& group);

    // Reads the files earlier runs left for `db`'s database, and writes them in turn; all of it
    // off the window's thread.
    void recover(DataAccess& db);

    int count() const;
    // The groups still waiting, each once, by their description.
    QStringList waiting() const;

    // The program is ending: the retry under way is stopped and every kept write gets one more
    // try that does not wait for the lock. What still waits, by group: in files (written at the
    // next start) and in memory only (lost with the program).
    struct Left {
        QStringList inFiles;
        QStringList lost;
    };
    Left tryAtExit();
    // As at the program's end: the worker stopped, what is kept in memory gone, the files kept.
    void forget();

    // The folder of the kept writes, and the one of a database's under it.
    static QString folder();
    static QString folderOf(const QString& server, const QString& database);
    static QString folderOf(DataAccess& db);
    static inline const QString kSetAsideSuffix = QStringLiteral(".apartado");

    // The pauses between one try and the next, and the failures before a write is told; a test
    // shortens them.
    static constexpr int kFirstPauseMs = 10000;
    static constexpr int kMaxPauseMs = 640000;
    static constexpr int kFailuresBeforeTelling = 4;
    int firstPauseMs = kFirstPauseMs;
    int maxPauseMs = kMaxPauseMs;
    int failuresBeforeTelling = kFailuresBeforeTelling;

Q_SIGNALS:
    // A kept write was stored.
    void written(const QString& description);
    // A try failed; the next one comes after nextPauseMs.
    void failed(const QString& description, const QString& failure, int nextPauseMs);
    // What the user must hear once (a file set aside, a write that keeps failing); logged too.
    void notice(const QString& text);

private:
    KeptWrites();
    struct Entry;
    struct Job;
    // The tries of every kept write, or of those due now, with the settings of this moment.
    std::shared_ptr<Job> newJob(bool all);
    void launch();
    void runJob(const std::shared_ptr<Job>& job);
    void finishJob(const std::shared_ptr<Job>& job);
    void schedule();
    void stopJob();
    void tell(const QString& text);
    // Writes `e`'s file from its data (kept in memory until then); false and why when it is not whole.
    bool giveFile(Entry& e, QString* failure);
    // A file being written for a kept write, off this thread.
    struct Writing;
    // Its end, on this thread: the write's entry gets its file (or, written meanwhile, the file
    // goes), and its caller hears.
    void fileWritten(quint64 id);
    // Waits for every file being written, and ends each.
    void finishWriting();

    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<Writing>> writing_;
    quint64 nextId_ = 1;
    ConnectionSettings connection_;
    bool connectionKnown_ = false;
    bool scanWanted_ = false;
    QSet<QString> setAside_;  // files this run could not set aside (renaming failed), not read again
    std::shared_ptr<Job> job_;
    std::unique_ptr<QThread> thread_;
    QTimer timer_;
};
