/*
 * Marks the library's symbols exported while building it and imported by its clients.
 */
#pragma once

#include <QtGlobal>

#if defined(KESTRAUTILITY20_BUILD)
#define KSUTILITY_EXPORT Q_DECL_EXPORT
#else
#define KSUTILITY_EXPORT Q_DECL_IMPORT
#endif
