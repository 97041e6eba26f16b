#!/usr/bin/env python3
"""Draws the composer's editing-toolbar icons 101 to 118 (16 x 16 PNG) from the pictures below.

Run from the repository's root: python3 scripts/iconos_composer.py
Writes src/composer/recursos/iconos/101.png ... 118.png (the program's own drawings).
"""
import os
import struct
import zlib

COLORES = {
    '.': None,
    'k': (0x20, 0x20, 0x20), 'G': (0x80, 0x80, 0x80), 'w': (0xFF, 0xFF, 0xFF),
    'r': (0xD0, 0x10, 0x10), 'b': (0x20, 0x50, 0xC0), 'y': (0xFF, 0xE0, 0x20),
    'g': (0x20, 0x90, 0x30), 'c': (0x80, 0xC8, 0xF0),
}

ICONOS = {
    101: [  # Negrita
        "................", "................", "...kkkkkkk......", "...kkk..kkk.....",
        "...kkk...kkk....", "...kkk...kkk....", "...kkk..kkk.....", "...kkkkkkk......",
        "...kkk..kkkk....", "...kkk...kkkk...", "...kkk....kkk...", "...kkk...kkkk...",
        "...kkkkkkkkk....", "...kkkkkkkk.....", "................", "................"],
    102: [  # Cursiva
        "................", "................", "......kkkkkk....", "........kk......",
        "........kk......", ".......kk.......", ".......kk.......", "......kk........",
        "......kk........", ".....kk.........", ".....kk.........", "....kk..........",
        "...kkkkkk.......", "................", "................", "................"],
    103: [  # Subrayado
        "................", "...kkk....kkk...", "....k......k....", "....k......k....",
        "....k......k....", "....k......k....", "....k......k....", "....k......k....",
        "....k......k....", ".....k....k.....", "......kkkk......", "................",
        "..kkkkkkkkkkkk..", "..kkkkkkkkkkkk..", "................", "................"],
    104: [  # Color de Fuente
        "................", ".......kk.......", ".......kk.......", "......k..k......",
        "......k..k......", ".....k....k.....", ".....kkkkkk.....", "....k......k....",
        "....k......k....", "...kk......kk...", "................", "................",
        "..rrrrrrrrrrrr..", "..rrrrrrrrrrrr..", "..rrrrrrrrrrrr..", "................"],
    105: [  # Color de Fondo
        "................", "..........kk....", ".........kGGk...", "........kGGGGk..",
        ".......kGGGGk...", "......kGGGGk....", ".....kGGGGk.....", "....kkGGGk......",
        "....kwkGk.......", "...kwwwk........", "...kkkk.........", "................",
        "..yyyyyyyyyyyy..", "..yyyyyyyyyyyy..", "..yyyyyyyyyyyy..", "................"],
    106: [  # Insertar Imágen
        "................", "................", ".kkkkkkkkkkkkkk.", ".kccccccccccyyk.",
        ".kccccccccccyyk.", ".kcccccccccccck.", ".kccccgccccccck.", ".kcccgggcccccck.",
        ".kccgggggcccgck.", ".kcgggggggcgggk.", ".kgggggggggggggk"[:16], ".kgggggggggggggk"[:16],
        ".kkkkkkkkkkkkkk.", "................", "................", "................"],
    107: [  # Insertar Hipervínculo
        "................", "................", "................", "..bbbbb.........",
        ".b.....b........", "b.......b.......", "b...bbbbbbbb....", "b.......b...b...",
        ".b.....b.....b..", "..bbbbbb......b.", ".......b......b.", "........b....b..",
        ".........bbbbb..", "................", "................", "................"],
    108: [  # Insertar Línea
        "................", "................", "................", "................",
        "................", "................", "................", ".kkkkkkkkkkkkkk.",
        ".GGGGGGGGGGGGGG.", "................", "................", "................",
        "................", "................", "................", "................"],
    109: [  # Insertar Tabla
        "................", "................", ".kkkkkkkkkkkkkk.", ".kbbbbkbbbbkbbbk"[:16],
        ".kkkkkkkkkkkkkk.", ".kwwwwkwwwwkwwwk", ".kwwwwkwwwwkwwwk", ".kkkkkkkkkkkkkk.",
        ".kwwwwkwwwwkwwwk", ".kwwwwkwwwwkwwwk", ".kkkkkkkkkkkkkk.", ".kwwwwkwwwwkwwwk",
        ".kwwwwkwwwwkwwwk", ".kkkkkkkkkkkkkk.", "................", "................"],
    110: [  # Alinear a la Izquierda
        "................", "................", ".kkkkkkkkkkkkk..", "................",
        ".kkkkkkkkk......", "................", ".kkkkkkkkkkkkk..", "................",
        ".kkkkkkkkk......", "................", ".kkkkkkkkkkkkk..", "................",
        ".kkkkkkkkk......", "................", "................", "................"],
    111: [  # Centrar
        "................", "................", ".kkkkkkkkkkkkkk.", "................",
        "....kkkkkkkk....", "................", ".kkkkkkkkkkkkkk.", "................",
        "....kkkkkkkk....", "................", ".kkkkkkkkkkkkkk.", "................",
        "....kkkkkkkk....", "................", "................", "................"],
    112: [  # Alinear a la Derecha
        "................", "................", "..kkkkkkkkkkkkk.", "................",
        "......kkkkkkkkk.", "................", "..kkkkkkkkkkkkk.", "................",
        "......kkkkkkkkk.", "................", "..kkkkkkkkkkkkk.", "................",
        "......kkkkkkkkk.", "................", "................", "................"],
    113: [  # Justificar
        "................", "................", ".kkkkkkkkkkkkkk.", "................",
        ".kkkkkkkkkkkkkk.", "................", ".kkkkkkkkkkkkkk.", "................",
        ".kkkkkkkkkkkkkk.", "................", ".kkkkkkkkkkkkkk.", "................",
        ".kkkkkkkk.......", "................", "................", "................"],
    114: [  # Aumentar Sangría
        "................", "................", ".kkkkkkkkkkkkkk.", "................",
        ".b.....kkkkkkkk.", ".bb.............", ".bbb...kkkkkkkk.", ".bb.............",
        ".b.....kkkkkkkk.", "................", ".kkkkkkkkkkkkkk.", "................",
        "................", "................", "................", "................"],
    115: [  # Disminuir Sangría
        "................", "................", ".kkkkkkkkkkkkkk.", "................",
        "...b...kkkkkkkk.", "..bb............", ".bbb...kkkkkkkk.", "..bb............",
        "...b...kkkkkkkk.", "................", ".kkkkkkkkkkkkkk.", "................",
        "................", "................", "................", "................"],
    116: [  # Numeración
        "................", "..k.............", ".kk....kkkkkkkk.", "..k.............",
        ".kkk............", "................", ".kk.............", "...k...kkkkkkkk.",
        "..k.............", ".kkk............", "................", ".kk.............",
        "..kk...kkkkkkkk.", "...k............", ".kk.............", "................"],
    117: [  # Viñetas
        "................", "................", ".bb.............", ".bb....kkkkkkkk.",
        "................", "................", "................", ".bb.............",
        ".bb....kkkkkkkk.", "................", "................", "................",
        ".bb.............", ".bb....kkkkkkkk.", "................", "................"],
    118: [  # Ortografía
        "................", "..k....kkk...kk.", ".k.k...k..k.k...", ".kkk...kkk..k...",
        ".k.k...k..k.k...", ".k.k...kkk...kk.", "................", "................",
        "...........gg...", "..........gg....", ".gg......gg.....", "..gg....gg......",
        "...gg..gg.......", "....gggg........", ".....gg.........", "................"],
}


def png(filas):
    crudo = b''
    for fila in filas:
        assert len(fila) == 16, fila
        crudo += b'\x00'
        for ch in fila:
            c = COLORES[ch]
            crudo += bytes(c + (255,)) if c else b'\x00\x00\x00\x00'
    def trozo(tipo, datos):
        return struct.pack('>I', len(datos)) + tipo + datos + struct.pack('>I', zlib.crc32(tipo + datos) & 0xFFFFFFFF)
    return (b'\x89PNG\r\n\x1a\n' + trozo(b'IHDR', struct.pack('>IIBBBBB', 16, 16, 8, 6, 0, 0, 0))
            + trozo(b'IDAT', zlib.compress(crudo, 9)) + trozo(b'IEND', b''))


def main():
    destino = os.path.join('src', 'composer', 'recursos', 'iconos')
    os.makedirs(destino, exist_ok=True)
    for numero, filas in sorted(ICONOS.items()):
        assert len(filas) == 16, numero
        with open(os.path.join(destino, '%d.png' % numero), 'wb') as f:
            f.write(png(filas))


if __name__ == '__main__':
    main()
