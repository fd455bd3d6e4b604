/*
 * Names the containers for JSON objects and arrays; the aliases need JsValue only declared.
 */
#ifndef PXR_BASE_JS_TYPES_H
#define PXR_BASE_JS_TYPES_H

#include "pxr/pxr.h"

#include <map>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class JsValue;

using JsObject = std::map<std::string, JsValue>;
using JsArray = std::vector<JsValue>;

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_JS_TYPES_H
