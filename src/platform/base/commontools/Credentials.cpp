/*
 * Encrypts stored credentials with libsodium's secretbox under one key kept in a file, and reads
 * them back. EncodeText has createKey make the file if it is missing, then loads the key through
 * readKey and writes nonce, authentication tag and cipher text as base64 behind a prefix.
 * DecodeText takes the same layout apart and does not create a key. They fail differently:
 * encoding throws, decoding logs a warning and returns an empty text.
 */
#include "commontools/Credentials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "workstation/DataFolder.h"

namespace {

// DecodeText recognises encrypted values by this prefix alone; with another one, values already
// stored would come back as if they were plain text.
const QString kPrefix = QStringLiteral("enc1:");
constexpr int kPathAccessError = 75;

// The key lives only in this buffer, wiped when it goes.
struct Key {
    unsigned char bytes[crypto_secretbox_KEYBYTES];
    Key() { sodium_memzero(bytes, sizeof bytes); }
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
    // A copy would leave the key in a second place, so Key is passed by reference only.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
};

bool sodiumReady() {
    // sodium_init returns 1 when the library was already started, so only a negative result is a
    // failure. The static runs it once.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

enum class KeyRead { Ok, Invalid, Exposed };

// Reads the key file: exactly the key's bytes, nothing else. A key that other users can read or
// change protects nothing: such a file is refused, not used.
KeyRead readKey(const QString& path, Key& key) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return KeyRead::Invalid;
    struct stat st {};
    // Asked of the open descriptor, not the path, so the file checked is the file read. Any
    // permission bit for group or others refuses it: 0640 is refused, 0600 and 0400 pass. A failed
    // fstat is refused the same way.
    if (::fstat(fd, &st) != 0 || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        return KeyRead::Exposed;
    }
    unsigned char extra = 0;
    size_t got = 0;
    // read may return fewer bytes than asked or be interrupted by a signal, so it is repeated
    // until the key is full, the file ends or an error occurs.
    while (got < sizeof key.bytes) {
        const ssize_t n = ::read(fd, key.bytes + got, sizeof key.bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // One more read must report the end of the file; a longer file is as invalid as a shorter one.
    const bool exact = got == sizeof key.bytes && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    return exact ? KeyRead::Ok : KeyRead::Invalid;
}

QString exposedReason(const QString& path) {
    return QStringLiteral("otros usuarios del equipo pueden leerlo o modificarlo. Déjelo solo para su dueño "
                          "(chmod 600 \"%1\") y vuelva a intentar.").arg(path);
}

bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    // The bytes are flushed to disk before the caller gives the file its final name.
    return ::fsync(fd) == 0;
}

// Makes the key file. Written under a temporary name and linked into place, so another
// workstation or process never reads half a key; if one made it first, its key is used.
void createKey(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    // A folder made for the key is private too.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Key key;
    randombytes_buf(key.bytes, sizeof key.bytes);
    // The temporary file sits beside the final one because a hard link cannot cross file systems.
    QByteArray pattern = QFile::encodeName(path + QStringLiteral(".nueva-XXXXXX"));
    // mkstemp writes the chosen name over the X's, so it needs a writable buffer ending in a zero
    // byte.
    std::vector<char> tmp(pattern.begin(), pattern.end());
    tmp.push_back('\0');
    const int fd = ::mkstemp(tmp.data());  // mode 0600
    // Failures are not reported from here; EncodeText notices them when readKey finds no usable
    // file.
    if (fd < 0) return;
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, key.bytes, sizeof key.bytes);
    ::close(fd);
    // link fails if the name exists, whereas a rename would replace the file. That keeps a key
    // another process has just made, and with it the values already encrypted under it.
    if (written && ::link(tmp.data(), QFile::encodeName(path).constData()) != 0 && errno != EEXIST) {
        // A file system without hard links: take the name only if nobody has it yet.
        const int direct = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (direct >= 0) {
            // A partly written key is removed, so that the next encoding can try to create it
            // again.
            if (!writeAll(direct, key.bytes, sizeof key.bytes)) ::unlink(QFile::encodeName(path).constData());
            ::close(direct);
        }
    }
    ::unlink(tmp.data());
}

BuzonError keyError(const QString& path, const QString& reason) {
    return BuzonError(kPathAccessError, QStringLiteral("No se puede usar el archivo de clave %1: %2").arg(path, reason),
                      QStringLiteral("CommonTools"));
}

}  // namespace

namespace CommonTools {

QString KeyFilePath() {
    // A variable that is set but blank counts as not set.
    const QString fromEnvironment = qEnvironmentVariable("BUZON_CLAVE_ARCHIVO").trimmed();
    return fromEnvironment.isEmpty() ? DataFolder::file(QStringLiteral("buzon.key")) : fromEnvironment;
}

QString EncodeText(const QString& plain) {
    if (!sodiumReady()) throw keyError(KeyFilePath(), QStringLiteral("no se pudo iniciar la biblioteca de cifrado"));
    const QString path = KeyFilePath();
    Key key;
    if (!QFileInfo::exists(path)) createKey(path);
    // Read from the file even just after createKey, since the key in place may be the one another
    // process made first.
    const KeyRead read = readKey(path, key);
    if (read == KeyRead::Exposed) throw keyError(path, exposedReason(path));
    if (read != KeyRead::Ok) {
        // A file still missing at this point means createKey could not make it; an existing one
        // has the wrong length or could not be read.
        throw keyError(path, QFileInfo::exists(path) ? QStringLiteral("no contiene una clave válida")
                                                     : QStringLiteral("no se pudo crear"));
    }
    const QByteArray message = plain.toUtf8();
    // The layout is nonce (24 bytes), tag (16) and cipher text as long as the message: a 5-byte
    // text takes 45 bytes, or 60 characters in base64 after the prefix.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size());
    unsigned char* nonce = box.data();
    // A new random nonce for each call, since secretbox must not use one twice with the same key.
    // The same text therefore encodes differently every time, and encoded values cannot be
    // compared to see whether their texts are equal.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                          message.size(), nonce, key.bytes);
    const QByteArray raw(reinterpret_cast<const char*>(box.data()), static_cast<qsizetype>(box.size()));
    return kPrefix + QString::fromLatin1(raw.toBase64());
}

QString DecodeText(const QString& stored) {
    // Fixed-width columns may pad the stored form with blanks.
    const QString trimmed = stored.trimmed();
    // Plain text goes back untrimmed, exactly as stored; the trimmed copy serves only encrypted
    // values.
    if (!trimmed.startsWith(kPrefix)) return stored;
    // Without the abort option Qt skips invalid characters and decodes what is left; with it, a
    // damaged value makes `decoded` false.
    const auto decoded = QByteArray::fromBase64Encoding(trimmed.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& raw = decoded.decoded;
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    Key key;
    const QString keyPath = KeyFilePath();
    // The length is tested first, so the subtractions below cannot go negative and a malformed
    // value does not open the key file. An encrypted empty text is exactly `overhead` long, hence
    // >=.
    const KeyRead read = decoded && raw.size() >= overhead && sodiumReady() ? readKey(keyPath, key) : KeyRead::Invalid;
    if (read == KeyRead::Exposed) {
        qWarning("DecodeText: no se usa el archivo de clave %s: %s", qUtf8Printable(keyPath), qUtf8Printable(exposedReason(keyPath)));
        return QString();
    }
    if (read != KeyRead::Ok) {
        qWarning("DecodeText: un valor cifrado no se puede leer (clave ausente o valor dañado)");
        return QString();
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.constData());
    // The extra byte keeps the buffer from being empty when the text is.
    std::vector<unsigned char> plain(static_cast<size_t>(raw.size() - overhead) + 1);
    // The nonce is read from the front, and the length passed covers tag and cipher text. The tag
    // is verified before anything is decrypted, so another key or one changed byte ends here.
    if (crypto_secretbox_open_easy(plain.data(), bytes + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(raw.size() - crypto_secretbox_NONCEBYTES), bytes,
                                   key.bytes) != 0) {
        qWarning("DecodeText: un valor cifrado no corresponde a la clave de este equipo o fue alterado");
        return QString();
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(plain.data()), raw.size() - overhead);
    // Wiped only now, once the text has been copied out of the buffer.
    sodium_memzero(plain.data(), plain.size());
    return text;
}

}  // namespace CommonTools
