// The drawing bound's judgement on the figures its reads give, read by read: only the measured
// cost of the program's own requests and what the user's events caused are left out, the pages of
// one message count together (a renderer they share once), the program's compositing is shared
// by what the renderers drew, and a page that keeps drawing below the rate is stopped by the sum.
#include <gtest/gtest.h>

#include <vector>

#include "motorweb/DrawingBound.h"

namespace {

constexpr qint64 kLecturaMs = 100;
constexpr int kLecturas = 200;  // 20 s of reads

// What a page does at each read: it draws `dibujaMs` (its renderer), of which `pedidosMs` are the
// program's requests; from the read `entradaDesde` on (-1: never) the user gives its window an
// event before each read, and before that read it draws `antesMs` (-1: as after).
struct Pagina {
    QString mensaje;
    qint64 renderer;
    qint64 dibujaMs;
    qint64 pedidosMs = 0;
    int entradaDesde = -1;
    qint64 antesMs = -1;
};

struct Caso {
    const char* nombre;
    std::vector<Pagina> paginas;
    qint64 compositorMs;    // what the program's compositor threads spend at each read
    int detenidaEn;         // the read at which every page is stopped, -1 for never
    bool soloTasa = false;  // the sum's bound out of reach
};

// The read at which each page was stopped (-1: never).
std::vector<int> leer(const Caso& c) {
    // Half a core within a second; the sum (each page's first 0.3 s left out) up to 0.2 s over
    // 0.05 s a second.
    DrawingBound cota({500, 1000, 300, c.soloTasa ? 1LL << 40 : 200, 50});
    std::vector<int> detenida(c.paginas.size(), -1);
    std::vector<qint64> pedidos(c.paginas.size(), 0);
    QHash<qint64, qint64> renderers;  // each renderer's time so far: one two pages share draws for both
    qint64 compositor = 0;
    for (int n = 0; n < kLecturas; ++n) {
        const qint64 ahora = n * kLecturaMs;
        std::vector<DrawingBound::Page> enPantalla;
        for (size_t i = 0; i < c.paginas.size(); ++i) {
            if (detenida[i] >= 0) continue;
            const Pagina& p = c.paginas[i];
            const bool tecleando = p.entradaDesde >= 0 && n >= p.entradaDesde;
            if (tecleando) cota.input(&c.paginas[i], ahora - 50);
            renderers[p.renderer] += n == 0 ? 0 : !tecleando && p.antesMs >= 0 ? p.antesMs : p.dibujaMs;
            pedidos[i] += n == 0 ? 0 : p.pedidosMs;
        }
        for (size_t i = 0; i < c.paginas.size(); ++i) {
            if (detenida[i] >= 0) continue;
            const Pagina& p = c.paginas[i];
            enPantalla.push_back({&c.paginas[i], p.mensaje, p.renderer, renderers.value(p.renderer), pedidos[i]});
        }
        compositor += c.compositorMs;
        for (const void* id : cota.read(ahora, enPantalla, compositor, true))
            detenida[static_cast<const Pagina*>(id) - c.paginas.data()] = n;
    }
    return detenida;
}

TEST(DrawingBoundTest, CadaMensajeSeDetieneCuandoLoQueDibujaPasaLaCotaYSoloEntonces) {
    const auto a = [](qint64 renderer, qint64 dibuja, qint64 pedidos = 0, int entradaDesde = -1, qint64 antes = -1) {
        return Pagina{QStringLiteral("a"), renderer, dibuja, pedidos, entradaDesde, antes};
    };
    const Caso casos[] = {
        {"dibuja dos núcleos: la tasa", {a(1, 200)}, 0, 3},
        {"dibuja 0,6 de un núcleo: la suma", {a(1, 60)}, 0, 6},
        {"lo mismo, todo de los pedidos del programa", {a(1, 60, 60)}, 0, -1},
        {"pedidos que cuestan 10 ms en cada lectura: el resto es de la página", {a(1, 60, 10)}, 0, 7},
        {"lo que causa el usuario en cada lectura", {a(1, 60, 0, 0)}, 0, -1},
        {"lo que causa el usuario en una página que estaba en reposo", {a(1, 60, 0, 3, 0)}, 0, -1},
        {"lo que la página dibujaba sola no lo tapa lo que se teclea después", {a(1, 60, 0, 5)}, 0, 6},
        {"tecleando, solo lo que dibuja de más que sola es del usuario", {a(1, 90, 0, 5, 30)}, 0, 11},
        {"lo que dibujó al mostrarse no es lo que dibuja sola", {a(1, 60, 0, 3, 100)}, 0, -1},
        {"dibuja 0,3 de un núcleo sin que se teclee: la suma, a la vez", {a(1, 30)}, 0, 11},
        {"lo que causa el usuario no tapa lo que la página dibuja de más", {a(1, 180, 0, 0)}, 0, 5},
        {"dibuja 0,1 de un núcleo, bajo la tasa: la suma", {a(1, 10)}, 0, 43},
        {"dibuja menos de lo que devuelve en reposo", {a(1, 4)}, 0, -1},
        {"dos vistas que comparten su renderer lo cuentan una vez", {a(1, 30), a(1, 30)}, 0, 6},
        {"el compositor del programa cuenta con quien dibuja", {a(1, 30)}, 30, 6},
        {"el compositor sin renderer que dibuje no es de nadie", {a(1, 0)}, 90, -1},
        {"tres vistas de un mensaje con 0,25 de un núcleo cada una", {a(1, 25), a(2, 25), a(3, 25)}, 0, 7, true},
        {"tres mensajes con 0,25 de un núcleo cada uno",
         {a(1, 25), Pagina{QStringLiteral("b"), 2, 25}, Pagina{QStringLiteral("c"), 3, 25}},
         0,
         -1,
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const int n : leer(c)) EXPECT_EQ(n, c.detenidaEn);
    }
}

}  // namespace
