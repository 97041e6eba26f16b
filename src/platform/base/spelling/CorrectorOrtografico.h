#pragma once
#include <QString>
#include <QStringList>
#include <memory>

// Spelling in Spanish through hunspell and the dictionary Debian installs (hunspell-es), in
// place of the word processor the suite borrowed for it.
class CorrectorOrtografico {
public:
    // The Argentine dictionary, else the Spanish one, from the folder of hunspell's
    // dictionaries ($BUZON_DICCIONARIOS when set); nullptr when there is none.
    static std::unique_ptr<CorrectorOrtografico> abrir();
    ~CorrectorOrtografico();

    bool correcta(const QString& palabra) const;
    QStringList sugerencias(const QString& palabra) const;

private:
    CorrectorOrtografico() = default;
    struct Datos;
    std::unique_ptr<Datos> d_;
};
