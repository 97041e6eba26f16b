#pragma once
#include <glib-object.h>

#include <QString>
#include <memory>

// A GObject reference (GMime's streams, parts, messages) owned as a unique_ptr: dropped with
// g_object_unref when it goes.
template <typename T>
struct GObjectUnref {
    void operator()(T* p) const {
        if (p) g_object_unref(p);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref<T>>;

// Text with LF line ends only: GMime's serialiser turns every LF into CRLF, and a CR left in
// would come out doubled.
inline QString unixLineEnds(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
