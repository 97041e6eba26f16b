#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "mailout/OutgoingMessage.h"

struct DatosEnvio;
struct ErrorInfo;
class QLockFile;
class WriteTurn;

// A kept write as data, so that it outlives the program: its kind, which names who knows how to
// write it (RegistrosPendientes::registrarTipo), and everything the write needs, pictures by
// their bytes.
struct RegistroGuardable {
    QString tipo;
    QJsonObject datos;
};

// What a send records once the server has taken the message (the sent row, the answered mark)
// and the database could not take when the send ended: another workstation held it past the
// wait, the person gave the wait up, the disk was full. The message went all the same, and the
// window that sent it knows it; its record is kept here, not dropped and never the reason for
// a second send, and written in the write turn, off every window's thread, as soon as the
// database takes it: tried again every intervaloMs while the program runs.
//
// Each kept write is also a file of its own under the data folder ("pendientes", 0600, written
// whole or not at all), tied to the database it belongs to (server and database name) and
// removed once written: the program may end first. The next run on that database reads them
// (recuperar) and writes them the same way. A file that cannot be read stays where it is, told
// in DUZUD.LOG, never deleted. The run that keeps a file holds its lock (the file's name and
// ".lock"): another run of the program on the same folder leaves it alone while this one lives,
// so no record is written twice.
class RegistrosPendientes : public QObject {
    Q_OBJECT
public:
    static RegistrosPendientes& instance();
    ~RegistrosPendientes() override;

    // How a kind of kept write is written again from its file, inside a transaction holding the
    // write lock; it raises on a failure. The mail send's own kinds (the sent row, the answered
    // mark) are known from the start; another module adds its own once, at program start.
    using Escritor = std::function<void(const QJsonObject& datos)>;
    static void registrarTipo(const QString& tipo, Escritor escritor);

    // Keeps `escritura`, which runs inside a transaction holding the write lock and raises on a
    // failure (rolled back whole, tried again later), and `registro`, the same write as data,
    // in its file. `que` names it, and `por` (the failure that kept it from being written now)
    // says why, in DUZUD.LOG. `envio` tells apart the sends the kept writes belong to (one send
    // may keep its answered mark and its row).
    void guardar(const QString& que, const ErrorInfo& por, std::function<void()> escritura,
                 const RegistroGuardable& registro, const QString& envio);
    int cuantos() const { return static_cast<int>(pendientes_.size()); }
    // The sends whose writes are still kept.
    int mensajes() const;

    // Reads the files the program left for the main connection's database, once it is open,
    // and writes them in turn. Cheap: it only reads the folder, the writes come from the event
    // loop.
    void recuperar();
    // The program is ending: one more try of each kept write, without waiting for a lock
    // another workstation holds. Returns the sends whose writes still wait; their files stay for
    // the next run.
    int intentarAlSalir();
    // As at the program's end: what is kept in memory goes, the files stay.
    void olvidar();

    // The folder of the kept writes' files.
    static QString carpeta();

    // The kept forms of the mail send's own writes, and of the pictures every kind carries.
    static RegistroGuardable registroDelEnvio(const DatosEnvio& datos, bool hayError, const QString& textoError);
    static RegistroGuardable marcaDeContestado(const QString& usuario, const QString& uidl);
    static QJsonArray imagenesAJson(const QList<InlineImage>& imagenes);
    static QList<InlineImage> imagenesDeJson(const QJsonArray& imagenes);

    // Between one try and the next; a test shortens it.
    int intervaloMs = kIntervaloMs;
    static constexpr int kIntervaloMs = 10000;

Q_SIGNALS:
    // One kept write was stored.
    void escrito(const QString& que);

private:
    RegistrosPendientes();
    void intentar();
    void alTerminar(std::exception_ptr falla);
    void quitarArchivo(const QString& archivo);

    struct Pendiente {
        QString que;
        std::function<void()> escritura;
        QString archivo;  // its file, "" when it could not be written
        QString envio;
        std::shared_ptr<QLockFile> cerrojo;  // held while this run keeps the file
    };
    // Takes `archivo`'s lock for this run; null when another run that still lives holds it.
    static std::shared_ptr<QLockFile> tomarCerrojo(const QString& archivo);
    std::vector<Pendiente> pendientes_;
    std::unique_ptr<WriteTurn> turno_;  // the try under way, or the last one ended
    bool intentando_ = false;
    QTimer reintento_;
    QSet<QString> ilegibles_;  // the files already told unreadable in this run
};
