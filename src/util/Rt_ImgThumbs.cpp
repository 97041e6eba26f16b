#include "util/Rt_ImgThumbs.h"

#include "core/FileHelpers.h"

void ReducirProporcional(float& a, float& b, float exceso) {
    const float p = a > 0 ? b * 100.0f / a : 0.0f;
    a = a - exceso;
    b = a * p / 100.0f;
}

void AjustarProporcion(float w, float h, float W, float H, float& anchoFinal, float& altoFinal) {
    // Each pass shortens the side that overhangs (the longer one when both do) down to the box.
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        if (w > W && h > H) {
            if (w < h)
                ReducirProporcional(h, w, h - H);
            else
                ReducirProporcional(w, h, w - W);
        } else if (w > W) {
            ReducirProporcional(w, h, w - W);
        } else if (h > H) {
            ReducirProporcional(h, w, h - H);
        } else {
            break;
        }
    }
    anchoFinal = w;
    altoFinal = h;
}

// The project's one rule for the suite's paths (the program's files live in the data folder).
QString ResolverRutaImagen(const QString& s) { return RutaCompleta(s); }
