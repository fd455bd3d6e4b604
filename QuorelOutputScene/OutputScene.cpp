#include "QuorelOutputScene/OutputScene.h"

OutputScene::OutputScene()
{
    // Every pass buffer this scene binds reads delivered rows last to first.
    flip = true;
}

OutputScene::~OutputScene()
{
    PurgeHash();
}
