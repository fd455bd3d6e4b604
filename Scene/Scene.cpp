#include "Scene/Scene.h"

#include "Scene/SceneLogOutput.h"

#include <cstdarg>

Scene::Scene() = default;

Scene::~Scene() = default;

void Scene::PurgeHash()
{
    m_cameraHash.DeleteFree();
    m_lightHash.DeleteFree();
    m_meshHash.DeleteFree();
    m_particlesHash.DeleteFree();
    m_volumeHash.DeleteFree();
    m_materialHash.DeleteFree();
    m_textureHash.DeleteFree();
}

void Scene::ShowError(char const* format, ...)
{
    va_list args;
    va_start(args, format);
    SceneLogOutput::PrintLine("error : %s\n", format, args);
    va_end(args);
}

void Scene::ShowInfo(char const* format, ...)
{
    va_list args;
    va_start(args, format);
    SceneLogOutput::PrintLine("info : %s\n", format, args);
    va_end(args);
}
