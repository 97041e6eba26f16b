"""Reads received messages with Python's email package, as a parser independent of the
program's, and tells what a mail program shows of each and which named parts it carries.

Reads a JSON list on stdin, one entry per message: {"eml": path of the message as delivered,
"cuerpo": the body the program stored, "html": whether that body is a page}. Writes a JSON list
in the same order: {"palabras": the words of the text parts a mail program shows, "cuerpo": the
words of the stored body as read, "nombradas": the bytes of every named part, base64,
"mensajes": how many attached messages}. Words are runs of ASCII letters and digits, so that
a charset read one way or another changes nothing."""
import base64
import email
import email.policy
import json
import re
import sys
from html.parser import HTMLParser

PALABRA = re.compile(r"[A-Za-z0-9]+")


class TextoDePagina(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.trozos = []

    def handle_data(self, data):
        self.trozos.append(data)


def texto_de_pagina(html):
    lector = TextoDePagina()
    lector.feed(html)
    lector.close()
    return " ".join(lector.trozos)


def texto(parte):
    datos = parte.get_payload(decode=True) or b""
    try:
        return datos.decode(parte.get_content_charset() or "utf-8", "replace")
    except LookupError:
        return datos.decode("utf-8", "replace")


def se_lee(parte):
    return (parte.get_content_maintype() == "text" and parte.get_content_subtype() in ("plain", "html")
            and parte.get_content_disposition() != "attachment")


def recorrer(parte, visible, salida):
    tipo = parte.get_content_type()
    # An attached message is a file of its own; a report's status or a reference to a body
    # kept elsewhere is no text of this one.
    if parte.get_content_maintype() == "message":
        salida["mensajes"] += tipo in ("message/rfc822", "message/global")
        return
    if parte.is_multipart():
        hijas = parte.get_payload()
        if not isinstance(hijas, list):
            return
        elegida = None
        if tipo == "multipart/alternative":
            for i, hija in enumerate(hijas):
                if hija.is_multipart() and hija.get_content_maintype() == "multipart" or se_lee(hija):
                    elegida = i
        for i, hija in enumerate(hijas):
            recorrer(hija, visible and (elegida is None or i == elegida), salida)
        return
    if visible and se_lee(parte):
        leido = texto(parte)
        if parte.get_content_subtype() == "html":
            leido = texto_de_pagina(leido)
        salida["palabras"].update(PALABRA.findall(leido))
    if parte.get_filename():
        salida["nombradas"].append(base64.b64encode(parte.get_payload(decode=True) or b"").decode())


def leer(entrada):
    with open(entrada["eml"], "rb") as f:
        # As the IMAP server sends it: every line ended by CRLF.
        datos = re.sub(rb"\r?\n", b"\r\n", f.read())
    mensaje = email.message_from_bytes(datos, policy=email.policy.compat32)
    salida = {"palabras": set(), "nombradas": [], "mensajes": 0}
    recorrer(mensaje, True, salida)
    cuerpo = texto_de_pagina(entrada["cuerpo"]) if entrada["html"] else entrada["cuerpo"]
    return {"palabras": sorted(salida["palabras"]), "cuerpo": sorted(set(PALABRA.findall(cuerpo))),
            "nombradas": salida["nombradas"], "mensajes": salida["mensajes"]}


json.dump([leer(e) for e in json.load(sys.stdin)], sys.stdout)
