// GMime loaded at the first message read or written rather than at start-up
// (workstation/DeferredLibrary.h): with it come GIO, GPGME and the libraries under them (mount,
// SELinux, IDN...), which a session that reads and sends no mail never touches. GObject and GLib,
// which Qt loads anyway, stay linked. A GMime function the code starts to use gets its line here.
#include <gmime/gmime.h>

#include "workstation/DeferredLibrary.h"

namespace {
// This is the name with the ABI number at its end, the one the runtime package installs; the plain
// "libgmime-3.0.so" link usually comes only with the development files, so a workstation may lack
// it. The number has to agree with the gmime.h included above, because the signatures below are
// taken from that header: if GMime moves to another ABI, the name and the signatures change
// together. Being a literal, the text lives as long as the program, so a pointer to it can be kept
// for a load that happens late.
constexpr const char* kGMime = "libgmime-3.0.so.0";
}

// Puts the library's name in front, so that each entry below gives just four things: the return
// type, the function's name, its parameters as declared, and the same parameters as names alone.
// The last two keep their own parentheses, because a comma inside them would otherwise split them
// into more macro arguments. For example, the entry for g_mime_multipart_get_part hands on
// (GMimeMultipart * multipart, int index) and (multipart, index), each as one piece. A name
// missing from the second list, or out of order there, would not match the signature. The macro is
// dropped after the table.
#define BUZON_GMIME(tipo, nombre, parametros, argumentos) \
    DEFERRED_FUNCTION(kGMime, tipo, nombre, parametros, argumentos)

// Types, constness and parameter order follow gmime.h, whose declarations the callers are compiled
// against. A function without parameters is written (void), (), and one that returns nothing has
// void as its type. The *_get_type entries are easy to miss when adding code: GMime's cast and
// check macros expand to them, so GMIME_IS_PART(x) needs g_mime_part_get_type though no source
// spells that name. g_mime_init is in the table too, so ensureGMimeInitialised() goes through it
// like the rest. A variadic function does not fit this form, since its arguments cannot be listed
// by name; CurlDiferido.cpp shows a separate macro for those.
BUZON_GMIME(const char*, g_mime_charset_iconv_name, (const char* charset), (charset))
BUZON_GMIME(char*, g_mime_content_type_get_mime_type, (GMimeContentType * content_type), (content_type))
BUZON_GMIME(gboolean, g_mime_content_type_is_type,
            (GMimeContentType * content_type, const char* type, const char* subtype), (content_type, type, subtype))
BUZON_GMIME(GMimeDataWrapper*, g_mime_data_wrapper_new_with_stream,
            (GMimeStream * stream, GMimeContentEncoding encoding), (stream, encoding))
BUZON_GMIME(ssize_t, g_mime_data_wrapper_write_to_stream, (GMimeDataWrapper * wrapper, GMimeStream* stream),
            (wrapper, stream))
BUZON_GMIME(void, g_mime_format_options_free, (GMimeFormatOptions * options), (options))
BUZON_GMIME(GMimeFormatOptions*, g_mime_format_options_new, (void), ())
BUZON_GMIME(void, g_mime_format_options_set_newline_format, (GMimeFormatOptions * options, GMimeNewLineFormat newline),
            (options, newline))
BUZON_GMIME(void, g_mime_init, (void), ())
BUZON_GMIME(InternetAddressList*, g_mime_message_get_cc, (GMimeMessage * message), (message))
BUZON_GMIME(InternetAddressList*, g_mime_message_get_from, (GMimeMessage * message), (message))
BUZON_GMIME(const char*, g_mime_message_get_message_id, (GMimeMessage * message), (message))
BUZON_GMIME(GMimeObject*, g_mime_message_get_mime_part, (GMimeMessage * message), (message))
BUZON_GMIME(const char*, g_mime_message_get_subject, (GMimeMessage * message), (message))
BUZON_GMIME(InternetAddressList*, g_mime_message_get_to, (GMimeMessage * message), (message))
BUZON_GMIME(GMimeMessage*, g_mime_message_new, (gboolean pretty_headers), (pretty_headers))
BUZON_GMIME(GMimeMessage*, g_mime_message_part_get_message, (GMimeMessagePart * part), (part))
BUZON_GMIME(GType, g_mime_message_part_get_type, (void), ())
BUZON_GMIME(void, g_mime_message_set_date, (GMimeMessage * message, GDateTime* date), (message, date))
BUZON_GMIME(void, g_mime_message_set_message_id, (GMimeMessage * message, const char* message_id),
            (message, message_id))
BUZON_GMIME(void, g_mime_message_set_mime_part, (GMimeMessage * message, GMimeObject* mime_part), (message, mime_part))
BUZON_GMIME(void, g_mime_message_set_subject, (GMimeMessage * message, const char* subject, const char* charset),
            (message, subject, charset))
BUZON_GMIME(void, g_mime_multipart_add, (GMimeMultipart * multipart, GMimeObject* part), (multipart, part))
BUZON_GMIME(int, g_mime_multipart_get_count, (GMimeMultipart * multipart), (multipart))
BUZON_GMIME(GMimeObject*, g_mime_multipart_get_part, (GMimeMultipart * multipart, int index), (multipart, index))
BUZON_GMIME(GType, g_mime_multipart_get_type, (void), ())
BUZON_GMIME(GMimeMultipart*, g_mime_multipart_new_with_subtype, (const char* subtype), (subtype))
BUZON_GMIME(GType, g_mime_multipart_signed_get_type, (void), ())
BUZON_GMIME(void, g_mime_object_append_header,
            (GMimeObject * object, const char* header, const char* value, const char* charset),
            (object, header, value, charset))
BUZON_GMIME(void, g_mime_object_encode, (GMimeObject * object, GMimeEncodingConstraint constraint),
            (object, constraint))
BUZON_GMIME(const char*, g_mime_object_get_content_disposition_parameter, (GMimeObject * object, const char* name),
            (object, name))
BUZON_GMIME(const char*, g_mime_object_get_content_id, (GMimeObject * object), (object))
BUZON_GMIME(GMimeContentType*, g_mime_object_get_content_type, (GMimeObject * object), (object))
BUZON_GMIME(const char*, g_mime_object_get_content_type_parameter, (GMimeObject * object, const char* name),
            (object, name))
BUZON_GMIME(const char*, g_mime_object_get_disposition, (GMimeObject * object), (object))
BUZON_GMIME(const char*, g_mime_object_get_header, (GMimeObject * object, const char* header), (object, header))
BUZON_GMIME(GType, g_mime_object_get_type, (void), ())
BUZON_GMIME(void, g_mime_object_set_content_type_parameter, (GMimeObject * object, const char* name, const char* value),
            (object, name, value))
BUZON_GMIME(void, g_mime_object_set_disposition, (GMimeObject * object, const char* disposition), (object, disposition))
BUZON_GMIME(ssize_t, g_mime_object_write_to_stream,
            (GMimeObject * object, GMimeFormatOptions* options, GMimeStream* stream), (object, options, stream))
BUZON_GMIME(GMimeMessage*, g_mime_parser_construct_message, (GMimeParser * parser, GMimeParserOptions* options),
            (parser, options))
BUZON_GMIME(GMimeParser*, g_mime_parser_new_with_stream, (GMimeStream * stream), (stream))
BUZON_GMIME(GMimeParserOptions*, g_mime_parser_options_new, (void), ())
BUZON_GMIME(void, g_mime_parser_options_set_address_compliance_mode,
            (GMimeParserOptions * options, GMimeRfcComplianceMode mode), (options, mode))
BUZON_GMIME(void, g_mime_parser_options_set_fallback_charsets, (GMimeParserOptions * options, const char** charsets),
            (options, charsets))
BUZON_GMIME(void, g_mime_parser_options_set_parameter_compliance_mode,
            (GMimeParserOptions * options, GMimeRfcComplianceMode mode), (options, mode))
BUZON_GMIME(void, g_mime_parser_options_set_rfc2047_compliance_mode,
            (GMimeParserOptions * options, GMimeRfcComplianceMode mode), (options, mode))
BUZON_GMIME(void, g_mime_parser_set_format, (GMimeParser * parser, GMimeFormat format), (parser, format))
BUZON_GMIME(GMimeDataWrapper*, g_mime_part_get_content, (GMimePart * mime_part), (mime_part))
BUZON_GMIME(const char*, g_mime_part_get_filename, (GMimePart * mime_part), (mime_part))
BUZON_GMIME(GType, g_mime_part_get_type, (void), ())
BUZON_GMIME(GMimePart*, g_mime_part_new_with_type, (const char* type, const char* subtype), (type, subtype))
BUZON_GMIME(void, g_mime_part_set_content, (GMimePart * mime_part, GMimeDataWrapper* content), (mime_part, content))
BUZON_GMIME(void, g_mime_part_set_content_encoding, (GMimePart * mime_part, GMimeContentEncoding encoding),
            (mime_part, encoding))
BUZON_GMIME(void, g_mime_part_set_content_id, (GMimePart * mime_part, const char* content_id), (mime_part, content_id))
BUZON_GMIME(void, g_mime_part_set_content_location, (GMimePart * mime_part, const char* content_location),
            (mime_part, content_location))
BUZON_GMIME(void, g_mime_part_set_filename, (GMimePart * mime_part, const char* filename), (mime_part, filename))
BUZON_GMIME(void, g_mime_references_free, (GMimeReferences * refs), (refs))
BUZON_GMIME(const char*, g_mime_references_get_message_id, (GMimeReferences * refs, int index), (refs, index))
BUZON_GMIME(int, g_mime_references_length, (GMimeReferences * refs), (refs))
BUZON_GMIME(GMimeReferences*, g_mime_references_parse, (GMimeParserOptions * options, const char* text),
            (options, text))
BUZON_GMIME(GByteArray*, g_mime_stream_mem_get_byte_array, (GMimeStreamMem * mem), (mem))
BUZON_GMIME(GType, g_mime_stream_mem_get_type, (void), ())
BUZON_GMIME(GMimeStream*, g_mime_stream_mem_new, (void), ())
BUZON_GMIME(GMimeStream*, g_mime_stream_mem_new_with_buffer, (const char* buffer, size_t len), (buffer, len))
BUZON_GMIME(GMimeTextPart*, g_mime_text_part_new_with_subtype, (const char* subtype), (subtype))
BUZON_GMIME(void, g_mime_text_part_set_charset, (GMimeTextPart * mime_part, const char* charset), (mime_part, charset))
BUZON_GMIME(char*, g_mime_utils_generate_message_id, (const char* fqdn), (fqdn))
BUZON_GMIME(const char*, internet_address_get_name, (InternetAddress * ia), (ia))
BUZON_GMIME(GType, internet_address_get_type, (void), ())
BUZON_GMIME(InternetAddressList*, internet_address_group_get_members, (InternetAddressGroup * group), (group))
BUZON_GMIME(GType, internet_address_group_get_type, (void), ())
BUZON_GMIME(int, internet_address_list_add, (InternetAddressList * list, InternetAddress* ia), (list, ia))
BUZON_GMIME(InternetAddress*, internet_address_list_get_address, (InternetAddressList * list, int index), (list, index))
BUZON_GMIME(int, internet_address_list_length, (InternetAddressList * list), (list))
BUZON_GMIME(const char*, internet_address_mailbox_get_addr, (InternetAddressMailbox * mailbox), (mailbox))
BUZON_GMIME(GType, internet_address_mailbox_get_type, (void), ())
BUZON_GMIME(InternetAddress*, internet_address_mailbox_new, (const char* name, const char* addr), (name, addr))
BUZON_GMIME(void, internet_address_set_charset, (InternetAddress * ia, const char* charset), (ia, charset))
#undef BUZON_GMIME
