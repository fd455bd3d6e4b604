#pragma once

// Everything a client of the renderer SDK includes.

#include "Quorel/QuorelEnums.h"
#include "Quorel/QuorelVec.h"

#include "Quorel/ApiArray.h"
#include "Quorel/ApiImageTypes.h"
#include "Quorel/ApiInfo.h"
#include "Quorel/ApiMode.h"
#include "Quorel/ApiNetRenderManager.h"
#include "Quorel/ApiNodeGraph.h"
#include "Quorel/ApiOutputColorSpaceInfo.h"
#include "Quorel/ApiProjectManager.h"
#include "Quorel/ApiRenderEngine.h"
#include "Quorel/ApiSceneExporter.h"
#include "Quorel/ApiTypes.h"
#include "Quorel/ApiWindows.h"
