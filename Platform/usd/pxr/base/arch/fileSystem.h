#ifndef PXR_BASE_ARCH_FILE_SYSTEM_H
#define PXR_BASE_ARCH_FILE_SYSTEM_H

// The file-system constants other libraries of the stand-in use.

#include "pxr/pxr.h"

#include <glob.h>

#define ARCH_GLOB_NOCHECK GLOB_NOCHECK
#define ARCH_GLOB_MARK GLOB_MARK
#define ARCH_GLOB_NOSORT GLOB_NOSORT
#define ARCH_GLOB_DEFAULT (ARCH_GLOB_NOCHECK | ARCH_GLOB_MARK)

#define ARCH_PATH_MAX 4096
#define ARCH_PATH_SEP "/"
#define ARCH_PATH_LIST_SEP ":"
#define ARCH_REL_PATH_IDENT "./"

#endif // PXR_BASE_ARCH_FILE_SYSTEM_H
