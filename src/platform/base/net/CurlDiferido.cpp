// libcurl loaded at its first use rather than at start-up (workstation/DeferredLibrary.h): it
// brings some twenty libraries of its own (TLS, Kerberos, LDAP, SSH, IDN...) that a session
// which sends, reads and transfers nothing never touches.
#define CURL_DISABLE_TYPECHECK  // the functions are defined here, not called through the macros
#include <curl/curl.h>

#include <cstdarg>

#include "workstation/DeferredLibrary.h"

namespace {

constexpr const char* kLibcurl = "libcurl.so.4";

// The value after the option of curl_easy_setopt and curl_easy_getinfo is a long, a pointer, a
// curl_off_t or a function pointer: on this platform each travels in one 64-bit slot, so it is
// passed on as it came.
static_assert(sizeof(void*) == 8 && sizeof(long) == 8 && sizeof(curl_off_t) == 8);

}  // namespace

#define BUZON_CURL(tipo, nombre, parametros, argumentos) \
    DEFERRED_FUNCTION(kLibcurl, tipo, nombre, parametros, argumentos)

BUZON_CURL(CURLcode, curl_global_init, (long flags), (flags))
BUZON_CURL(CURL*, curl_easy_init, (void), ())
BUZON_CURL(CURLcode, curl_easy_perform, (CURL * c), (c))
BUZON_CURL(void, curl_easy_cleanup, (CURL * c), (c))
BUZON_CURL(void, curl_easy_reset, (CURL * c), (c))
BUZON_CURL(CURLcode, curl_easy_recv, (CURL * c, void* b, size_t n, size_t* hecho), (c, b, n, hecho))
BUZON_CURL(CURLcode, curl_easy_send, (CURL * c, const void* b, size_t n, size_t* hecho), (c, b, n, hecho))
BUZON_CURL(const char*, curl_easy_strerror, (CURLcode codigo), (codigo))
BUZON_CURL(curl_slist*, curl_slist_append, (curl_slist * lista, const char* texto), (lista, texto))
BUZON_CURL(void, curl_slist_free_all, (curl_slist * lista), (lista))
BUZON_CURL(CURLM*, curl_multi_init, (void), ())
BUZON_CURL(CURLMcode, curl_multi_add_handle, (CURLM * m, CURL* c), (m, c))
BUZON_CURL(CURLMcode, curl_multi_remove_handle, (CURLM * m, CURL* c), (m, c))
BUZON_CURL(CURLMcode, curl_multi_perform, (CURLM * m, int* activos), (m, activos))
BUZON_CURL(CURLMcode, curl_multi_poll, (CURLM * m, curl_waitfd* extra, unsigned int n, int ms, int* hechos),
           (m, extra, n, ms, hechos))
BUZON_CURL(CURLMcode, curl_multi_cleanup, (CURLM * m), (m))
BUZON_CURL(CURLMsg*, curl_multi_info_read, (CURLM * m, int* quedan), (m, quedan))
#undef BUZON_CURL

// The handle, what is set or asked, and one value (see the assertion above).
#define BUZON_CURL_UN_VALOR(nombre, Clave)                                                                 \
    extern "C" CURLcode nombre(CURL* c, Clave clave, ...) {                                                \
        static const auto real =                                                                           \
            reinterpret_cast<CURLcode (*)(CURL*, Clave, ...)>(DeferredLibrary::symbol(kLibcurl, #nombre)); \
        va_list ap;                                                                                        \
        va_start(ap, clave);                                                                               \
        void* valor = va_arg(ap, void*);                                                                   \
        va_end(ap);                                                                                        \
        return real(c, clave, valor);                                                                      \
    }

BUZON_CURL_UN_VALOR(curl_easy_setopt, CURLoption)
BUZON_CURL_UN_VALOR(curl_easy_getinfo, CURLINFO)
#undef BUZON_CURL_UN_VALOR
