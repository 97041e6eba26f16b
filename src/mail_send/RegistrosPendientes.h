#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

struct ErrorInfo;
class WriteTurn;

// What a send records once the server has taken the message (the sent row, the answered mark)
// and the database could not take when the send ended: another workstation held it past the
// wait, the person gave the wait up, the disk was full. The message went all the same, and the
// window that sent it knows it; its record is kept here, not dropped and never the reason for
// a second send, and written in the write turn, off every window's thread, as soon as the
// database takes it: tried again every intervaloMs while the program runs.
class RegistrosPendientes : public QObject {
    Q_OBJECT
public:
    static RegistrosPendientes& instance();
    ~RegistrosPendientes() override;

    // Keeps `escritura`, which runs inside a transaction holding the write lock and raises on a
    // failure (rolled back whole, tried again later). `que` names it, and `por` (the failure that
    // kept it from being written now) says why, in DUZUD.LOG.
    void guardar(const QString& que, const ErrorInfo& por, std::function<void()> escritura);
    int cuantos() const { return static_cast<int>(pendientes_.size()); }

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
    void olvidar();

    struct Pendiente {
        QString que;
        std::function<void()> escritura;
    };
    std::vector<Pendiente> pendientes_;
    std::unique_ptr<WriteTurn> turno_;  // the try under way, or the last one ended
    bool intentando_ = false;
    QTimer reintento_;
};
