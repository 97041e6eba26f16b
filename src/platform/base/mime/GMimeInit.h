#pragma once

// GMime keeps global tables (charsets, the default parser and format options) that
// g_mime_init() fills. Its own counter is not thread-safe, and both the mail reader and the
// mail sender may first touch GMime from a worker thread, so every user of GMime calls this
// before anything else; the first call initialises, later calls do nothing.
void ensureGMimeInitialised();
