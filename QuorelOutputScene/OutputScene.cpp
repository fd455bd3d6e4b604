#include "QuorelOutputScene/OutputScene.h"

OutputScene::OutputScene() = default;

OutputScene::~OutputScene()
{
    PurgeHash();
}
