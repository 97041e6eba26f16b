#include "dataaccess/KeptWrites.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <utility>

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dataaccess/Transaction.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorLog.h"
#include "workstation/DataFolder.h"
#include "workstation/ProcessState.h"

namespace {

// 2: the data names no folder, and carries its key, its user and its time.
constexpr int kFormat = 2;

QHash<QString, KeptWrites::Kind>& kinds() {
    // Not reset with the process's state: kinds are code, registered once.
    static QHash<QString, KeptWrites::Kind> k;
    return k;
}

// A monotonic clock for the pauses: the wall clock may be moved while the program runs.
qint64 nowMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

QString text(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }

void logLine(const QString& line) {
    LogErrorOnly(ErrorInfo{ErrorNumbers::Generic, line, QStringLiteral("buzon")}, QStringLiteral("KeptWrites"));
}

void makePrivateFolder(const QString& path) {
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::shared_ptr<QLockFile> takeLock(const QString& file) {
    auto lock = std::make_shared<QLockFile>(file + QStringLiteral(".lock"));
    // Held by a run that has ended (its process gone), it is taken over at once; one of a run
    // that lives never grows stale with age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

// A file's data once every check passed; `why` says which failed otherwise.
struct Read {
    QJsonObject data;
    QString kind;
    QString group;
    QString why;
};

Read readFile(const QString& file, const QString& server, const QString& database,
              const QHash<QString, KeptWrites::Kind>& known) {
    Read r;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        r.why = f.errorString();
        return r;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    const QJsonObject o = doc.object();
    r.kind = text(o, "tipo");
    r.group = text(o, "grupo");
    if (error.error != QJsonParseError::NoError)
        r.why = error.errorString();
    else if (!doc.isObject() || o.value(QLatin1String("formato")).toInt() != kFormat ||
             !o.value(QLatin1String("datos")).isObject())
        r.why = QStringLiteral("no es un registro pendiente de esta versión del programa");
    else if (text(o, "servidor") != server || text(o, "base") != database)
        r.why =
            QStringLiteral("es de otra base de datos (%1 %2)").arg(text(o, "servidor"), text(o, "base")).simplified();
    else if (!known.contains(r.kind))
        r.why = QStringLiteral("no se sabe grabar \"%1\"").arg(r.kind);
    if (!r.why.isEmpty()) return r;
    r.data = o.value(QLatin1String("datos")).toObject();
    const KeptWrites::Kind& kind = known.value(r.kind);
    if (kind.check) r.why = kind.check(r.data);
    return r;
}

QString describe(const QHash<QString, KeptWrites::Kind>& known, const QString& kind, const QJsonObject& data) {
    const KeptWrites::Kind k = known.value(kind);
    return k.describe ? k.describe(data) : kind;
}

// Out of every later read; the text that tells it.
QString setAside(const QString& file, const QString& why, bool* renamed) {
    const QString target = file + KeptWrites::kSetAsideSuffix;
    *renamed = !QFileInfo::exists(target) && QFile::rename(file, target);
    return QStringLiteral("Un registro pendiente no se grabó y se apartó (%1): %2")
        .arg(why, QDir::toNativeSeparators(*renamed ? target : file));
}

QString failureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const BuzonError& e) {
        return e.info().description.trimmed();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {}
    return QStringLiteral("error desconocido");
}

bool isLockTimeout(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DbFailure& e) {
        return e.nativeError() == SqlServerNumbers::LockTimeout;
    } catch (...) {}
    return false;
}

}  // namespace

struct KeptWrites::Entry {
    quint64 id = 0;
    QString kind;
    QString group;  // "" for a write of its own
    QString description;
    QString file;      // "" while it could not be kept in a file
    QJsonObject data;  // only while it has no file: otherwise the file is its one form
    std::shared_ptr<QLockFile> lock;
    int failures = 0;
    qint64 dueMs = 0;
    bool told = false;
    QString pendingFile;  // the file being written for it, off the window's thread
    bool making = false;  // its data is still being made with its file: not tried yet
};

struct KeptWrites::Writing {
    quint64 id = 0;
    QString file;
    QString description;
    std::function<void(const Kept&)> done;
    std::unique_ptr<QThread> thread;
    // Set by the thread: the data and what it is told as, the file once it reads back whole (""
    // when it does not), and why not.
    QJsonObject data;
    QString written;
    QString failure;
};

namespace {

template <typename E>
QString groupOf(const E& e) {
    return e.group.isEmpty() ? QString::number(e.id) : e.group;
}

}  // namespace

// One run of the worker thread: what it is given, and what it gives back.
struct KeptWrites::Job {
    ConnectionSettings connection;
    QString folder;
    QHash<QString, Kind> known;
    bool scan = false;
    QSet<QString> held;  // files this run holds or left aside: not read by the scan
    struct Try {
        quint64 id = 0;
        QString kind;
        QString file;
        QJsonObject data;
        QJsonObject settings;
    };
    std::vector<Try> tries;
    bool waitForLock = true;
    bool atExit = false;
    std::atomic<bool> stop{false};

    struct Found {
        QString file;
        std::shared_ptr<QLockFile> lock;
        QString kind;
        QString group;
        QString description;
    };
    std::vector<Found> found;
    struct Aside {
        QString file;
        bool renamed = false;
        QString text;
    };
    std::vector<Aside> asides;
    struct Result {
        quint64 id = 0;
        bool ok = false;
        bool setAside = false;
        QString failure;  // why it failed, or what went wrong after it was written
    };
    std::vector<Result> results;

    void run();
};

void KeptWrites::Job::run() {
    const QString server = connection.server;
    const QString database = connection.database;
    if (scan) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            const QString file = dir.filePath(name);
            if (held.contains(file)) continue;
            // Another run of the program that still lives keeps it: that one writes it.
            std::shared_ptr<QLockFile> lock = takeLock(file);
            if (!lock) continue;
            const Read r = readFile(file, server, database, known);
            if (!r.why.isEmpty()) {
                Aside a{file, false, QString()};
                a.text = setAside(file, r.why, &a.renamed);
                asides.push_back(a);
                continue;
            }
            found.push_back({file, std::move(lock), r.kind, r.group, describe(known, r.kind, r.data)});
        }
    }
    if (tries.empty()) return;
    DataAccess db;
    connection.applyTo(db);
    if (!db.Connect()) {
        const QString why = QStringLiteral("no se pudo abrir la base de datos: %1").arg(db.ConnectFailure());
        for (const Try& t : tries) results.push_back({t.id, false, false, why});
        return;
    }
    QString lockFailure;
    for (const Try& t : tries) {
        if (!lockFailure.isEmpty() || (stop.load() && !atExit)) {
            // The lock another workstation holds would keep each of the rest waiting as long.
            results.push_back({t.id, false, false, lockFailure.isEmpty() ? QStringLiteral("detenido") : lockFailure});
            continue;
        }
        QJsonObject data = t.data;
        if (!t.file.isEmpty()) {
            // Read again: the file is the write's one form, and it may have changed since.
            Read r = readFile(t.file, server, database, known);
            if (r.why.isEmpty() && r.kind != t.kind) r.why = QStringLiteral("no es de la clase con que se guardó");
            if (!r.why.isEmpty()) {
                Aside a{t.file, false, QString()};
                a.text = setAside(t.file, r.why, &a.renamed);
                asides.push_back(a);
                results.push_back({t.id, false, true, a.text});
                continue;
            }
            data = r.data;
        }
        const Kind kind = known.value(t.kind);
        std::exception_ptr failure;
        try {
            // At the program's end one short try; otherwise the lock is waited for here, off
            // the window's thread, until the connection's time-out or a stop.
            Transaction guard(db, [this] { return waitForLock && !stop.load(); });
            kind.write(db, data, t.settings);
            guard.commit();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            const QString why = failureText(failure);
            if (isLockTimeout(failure)) lockFailure = why;
            results.push_back({t.id, false, false, why});
            continue;
        }
        // Left behind, it would be read again: its key keeps it from being written twice.
        QString note;
        if (!t.file.isEmpty() && !QFile::remove(t.file) && QFileInfo::exists(t.file))
            note = QStringLiteral("Se grabó un registro pendiente, pero no se pudo borrar su archivo: %1").arg(t.file);
        results.push_back({t.id, true, false, note});
    }
}

void KeptWrites::registerKind(const QString& kind, const Kind& how) { kinds().insert(kind, how); }

KeptWrites& KeptWrites::instance() {
    // Never destroyed: the program may end while a try runs, and nothing of it then reports.
    static KeptWrites* keeper = [] {
        auto* k = new KeptWrites;
        ProcessState::onReset([k] { k->forget(); });
        return k;
    }();
    return *keeper;
}

KeptWrites::KeptWrites() {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &KeptWrites::launch);
}

KeptWrites::~KeptWrites() { forget(); }

QString KeptWrites::folder() { return DataFolder::path() + QStringLiteral("/pendientes"); }

QString KeptWrites::folderOf(const QString& server, const QString& database) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    QString name = database.left(40);
    name.replace(unsafe, QStringLiteral("_"));
    // Names that read alike once made safe stay apart.
    const QByteArray hash =
        QCryptographicHash::hash((server + QLatin1Char('\n') + database).toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder() + QLatin1Char('/') + name + QLatin1Char('-') + QString::fromLatin1(hash.left(10));
}

QString KeptWrites::folderOf(DataAccess& db) { return folderOf(db.Server, db.Database); }

namespace {

// A new kept write's file in `folder`, named so that the files sort in the order the writes were
// kept.
QString newFileName(const QString& folder) {
    return QDir(folder).filePath(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz")) +
                                 QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                 QStringLiteral(".json"));
}

// The file `file` of a kept write in `folder`, written whole and read back: "" and `failure` when
// it is not there whole. Touches nothing but the file system: it runs on any thread.
QString writeFile(const QString& folder, const QString& file, const QJsonObject& content, QString* failure) {
    makePrivateFolder(KeptWrites::folder());
    makePrivateFolder(folder);
    if (!QFileInfo(folder).isDir()) {
        *failure = QStringLiteral("no se pudo crear la carpeta %1").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    const QByteArray bytes = QJsonDocument(content).toJson(QJsonDocument::Compact);
    QSaveFile f(file);
    // Private before anything is in it.
    const bool committed = f.open(QIODevice::WriteOnly) && f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
                           f.write(bytes) == bytes.size() && f.commit();
    // A commit on a full file system may report success with an empty file: only what reads
    // back whole counts.
    QFile back(file);
    const QByteArray read = back.open(QIODevice::ReadOnly) ? back.readAll() : QByteArray();
    back.close();
    QJsonParseError error{};
    if (committed && read.size() == bytes.size() && read == bytes &&
        QJsonDocument::fromJson(read, &error).object() == content)
        return file;
    *failure = !f.errorString().isEmpty() && !committed
                   ? f.errorString()
                   : QStringLiteral("el archivo quedó incompleto (%1 de %2 bytes)").arg(read.size()).arg(bytes.size());
    QFile::remove(file);
    return {};
}

}  // namespace

namespace {

QJsonObject contentOf(const ConnectionSettings& connection, const QString& kind, const QString& group,
                      const QJsonObject& data) {
    return QJsonObject{
        {QStringLiteral("formato"), kFormat},
        {QStringLiteral("servidor"), connection.server},
        {QStringLiteral("base"), connection.database},
        {QStringLiteral("tipo"), kind},
        {QStringLiteral("grupo"), group},
        {QStringLiteral("guardado"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("datos"), data},
    };
}

void logNoFile(const QString& description, const QString& failure) {
    logLine(QStringLiteral("No se pudo guardar en un archivo %1 (%2): se intentará grabar mientras el programa "
                           "siga abierto")
                .arg(description, failure));
}

}  // namespace

bool KeptWrites::giveFile(Entry& e, QString* failure) {
    const QString folder = folderOf(connection_.server, connection_.database);
    e.file = writeFile(folder, newFileName(folder), contentOf(connection_, e.kind, e.group, e.data), failure);
    if (e.file.isEmpty()) return false;
    e.lock = takeLock(e.file);
    e.data = QJsonObject();
    return true;
}

void KeptWrites::keep(DataAccess& db, const QString& kind, std::function<QJsonObject()> make, const QString& group,
                      std::function<void(const Kept&)> done) {
    connection_ = ConnectionSettings::of(db);
    connectionKnown_ = true;
    Entry e;
    e.id = nextId_++;
    e.kind = kind;
    e.group = group;
    e.dueMs = nowMs() + firstPauseMs;
    e.making = true;
    const QString folder = folderOf(connection_.server, connection_.database);
    e.pendingFile = newFileName(folder);
    auto w = std::make_unique<Writing>();
    w->id = e.id;
    w->file = e.pendingFile;
    w->done = std::move(done);
    Writing* writing = w.get();
    w->thread.reset(QThread::create(
        [writing, folder, make = std::move(make), known = kinds(), connection = connection_, kind, group] {
            writing->data = make();
            writing->description = describe(known, kind, writing->data);
            writing->written =
                writeFile(folder, writing->file, contentOf(connection, kind, group, writing->data), &writing->failure);
        }));
    connect(w->thread.get(), &QThread::finished, this, [this, id = e.id] { fileWritten(id); });
    entries_.push_back(std::move(e));
    writing_.push_back(std::move(w));
    writing->thread->start();
    schedule();
}

KeptWrites::Kept KeptWrites::keep(DataAccess& db, const QString& kind, std::function<QJsonObject()> make,
                                  const QString& group) {
    Kept kept;
    keep(db, kind, std::move(make), group, [&kept](const Kept& k) { kept = k; });
    fileWritten(nextId_ - 1);
    return kept;
}

void KeptWrites::fileWritten(quint64 id) {
    const auto it =
        std::find_if(writing_.begin(), writing_.end(), [id](const std::unique_ptr<Writing>& w) { return w->id == id; });
    if (it == writing_.end()) return;  // ended already (a caller waited for it)
    const std::unique_ptr<Writing> w = std::move(*it);
    writing_.erase(it);
    w->thread->wait();
    Kept kept;
    kept.description = w->description;
    const auto e = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& x) { return x.id == id; });
    if (e == entries_.end()) {
        // Written to the database meanwhile: nothing waits, and its file is not wanted.
        if (!w->written.isEmpty()) QFile::remove(w->written);
        kept.inFile = true;
    } else {
        e->pendingFile.clear();
        e->making = false;
        e->description = w->description;
        if (!w->written.isEmpty()) {
            e->file = w->written;
            e->lock = takeLock(e->file);
            kept.inFile = true;
        } else {
            e->data = std::move(w->data);
            kept.failure = w->failure;
            logNoFile(kept.description, kept.failure);
        }
    }
    if (w->done) w->done(kept);
}

void KeptWrites::finishWriting() {
    while (!writing_.empty()) fileWritten(writing_.front()->id);
}

void KeptWrites::recover(DataAccess& db) {
    connection_ = ConnectionSettings::of(db);
    connectionKnown_ = true;
    scanWanted_ = true;
    launch();
}

int KeptWrites::count() const { return static_cast<int>(entries_.size()); }

QStringList KeptWrites::waiting() const {
    QStringList groups;
    QStringList descriptions;
    for (const Entry& e : entries_) {
        const QString g = groupOf(e);
        if (groups.contains(g)) continue;
        groups << g;
        descriptions << e.description;
    }
    return descriptions;
}

std::shared_ptr<KeptWrites::Job> KeptWrites::newJob(bool all) {
    auto job = std::make_shared<Job>();
    job->connection = connection_;
    job->folder = folderOf(connection_.server, connection_.database);
    job->known = kinds();
    job->held = setAside_;
    QHash<QString, QJsonObject> settings;
    const qint64 now = nowMs();
    for (const Entry& e : entries_) {
        if (!e.file.isEmpty()) job->held.insert(e.file);
        if (!e.pendingFile.isEmpty()) job->held.insert(e.pendingFile);
        if (e.making || (!all && e.dueMs > now)) continue;
        if (!settings.contains(e.kind)) {
            const Kind k = kinds().value(e.kind);
            settings.insert(e.kind, k.settings ? k.settings() : QJsonObject());
        }
        job->tries.push_back({e.id, e.kind, e.file, e.data, settings.value(e.kind)});
    }
    return job;
}

void KeptWrites::launch() {
    if (job_ || !connectionKnown_) return;
    const std::shared_ptr<Job> job = newJob(false);
    job->scan = scanWanted_;
    if (!job->scan && job->tries.empty()) {
        schedule();
        return;
    }
    scanWanted_ = false;
    runJob(job);
}

void KeptWrites::runJob(const std::shared_ptr<Job>& job) {
    job_ = job;
    thread_.reset(QThread::create([job] { job->run(); }));
    // Queued to this object's thread; a job stopped and handled before it is ignored there.
    connect(thread_.get(), &QThread::finished, this, [this, job] { finishJob(job); });
    thread_->start();
}

void KeptWrites::stopJob() {
    if (!job_) return;
    job_->stop.store(true);
    thread_->wait();
}

void KeptWrites::tell(const QString& text) {
    logLine(text);
    Q_EMIT notice(text);
}

void KeptWrites::finishJob(const std::shared_ptr<Job>& job) {
    if (job != job_) return;
    thread_->wait();
    thread_.reset();
    job_.reset();
    for (Job::Found& f : job->found) {
        Entry e;
        e.id = nextId_++;
        e.kind = f.kind;
        e.group = f.group;
        e.description = f.description;
        e.file = f.file;
        e.lock = std::move(f.lock);
        e.dueMs = nowMs();
        entries_.push_back(std::move(e));
    }
    for (const Job::Aside& a : job->asides) {
        if (!a.renamed) setAside_.insert(a.file);
        tell(a.text);
    }
    for (const Job::Result& r : job->results) {
        const auto it = std::find_if(entries_.begin(), entries_.end(), [&r](const Entry& e) { return e.id == r.id; });
        if (it == entries_.end()) continue;
        if (r.ok || r.setAside) {
            const QString description = it->description;
            entries_.erase(it);
            if (r.ok && !r.failure.isEmpty()) logLine(r.failure);
            if (r.ok) Q_EMIT written(description);
            continue;
        }
        if (job->atExit || job->stop.load()) continue;
        Entry& e = *it;
        ++e.failures;
        const int pause =
            static_cast<int>(std::min<qint64>(qint64(firstPauseMs) << std::min(e.failures - 1, 20), maxPauseMs));
        e.dueMs = nowMs() + pause;
        // The disk may have room now: a write kept in memory alone gets its file.
        if (e.file.isEmpty() && e.pendingFile.isEmpty()) {
            QString failure;
            giveFile(e, &failure);
        }
        Q_EMIT failed(e.description, r.failure, pause);
        if (e.failures >= failuresBeforeTelling && !e.told) {
            e.told = true;
            tell(e.file.isEmpty()
                     ? QStringLiteral("Todavía no se pudo grabar %1 (%2), ni guardar para más tarde: se intentará "
                                      "otra vez mientras el programa siga abierto.")
                           .arg(e.description, r.failure)
                     : QStringLiteral("Todavía no se pudo grabar %1 (%2). Queda guardado: se intentará otra vez "
                                      "más tarde y al volver a iniciar el programa.")
                           .arg(e.description, r.failure));
        }
    }
    schedule();
}

void KeptWrites::schedule() {
    if (job_) return;
    if (entries_.empty() && !scanWanted_) {
        timer_.stop();
        return;
    }
    qint64 due = scanWanted_ ? nowMs() : entries_.front().dueMs;
    for (const Entry& e : entries_) due = std::min(due, e.dueMs);
    timer_.start(static_cast<int>(std::clamp<qint64>(due - nowMs(), 0, maxPauseMs)));
}

KeptWrites::Left KeptWrites::tryAtExit() {
    finishWriting();
    timer_.stop();
    if (job_) {
        const std::shared_ptr<Job> stopped = job_;
        stopJob();
        finishJob(stopped);
        timer_.stop();
    }
    if (!entries_.empty() && connectionKnown_) {
        const std::shared_ptr<Job> job = newJob(true);
        job->waitForLock = false;
        job->atExit = true;
        runJob(job);
        thread_->wait();
        finishJob(job);
        timer_.stop();
    }
    // The disk may have room now: what waits in memory alone gets its file for the next run.
    for (Entry& e : entries_) {
        QString failure;
        if (e.file.isEmpty()) giveFile(e, &failure);
    }
    Left left;
    QSet<QString> lost;
    for (const Entry& e : entries_)
        if (e.file.isEmpty()) lost.insert(groupOf(e));
    QSet<QString> seen;
    for (const Entry& e : entries_) {
        const QString g = groupOf(e);
        if (seen.contains(g)) continue;
        seen.insert(g);
        (lost.contains(g) ? left.lost : left.inFiles) << e.description;
    }
    return left;
}

void KeptWrites::forget() {
    // The files being written are kept, as every other; nobody hears of them any more.
    for (const std::unique_ptr<Writing>& w : writing_) w->thread->wait();
    writing_.clear();
    timer_.stop();
    if (job_) {
        stopJob();
        thread_.reset();
        job_.reset();
    }
    entries_.clear();
    setAside_.clear();
    scanWanted_ = false;
    connectionKnown_ = false;
    firstPauseMs = kFirstPauseMs;
    maxPauseMs = kMaxPauseMs;
    failuresBeforeTelling = kFailuresBeforeTelling;
}
