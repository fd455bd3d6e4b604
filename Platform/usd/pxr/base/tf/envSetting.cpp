#include "pxr/base/tf/envSetting.h"

#include "pxr/base/tf/getenv.h"
#include "pxr/base/tf/registryManager.h"

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// Publishes \p value unless another thread published first. Any setting
// read reads all those filed so far, so no code comes to rely on changing
// the environment before some setting is first used.
template <class T>
void _Publish(std::atomic<T*>* slot, T value)
{
    TfRegistryManager::GetInstance().SubscribeTo<Tf_EnvSettingRegistry>();
    T* fresh = new T(std::move(value));
    T* expected = nullptr;
    if (!slot->compare_exchange_strong(expected, fresh)) {
        delete fresh;
    }
}

} // namespace

template <>
void Tf_InitializeEnvSetting(TfEnvSetting<bool>* setting)
{
    _Publish(setting->_value, TfGetenvBool(setting->_name, setting->_default));
}

template <>
void Tf_InitializeEnvSetting(TfEnvSetting<int>* setting)
{
    _Publish(setting->_value, TfGetenvInt(setting->_name, setting->_default));
}

template <>
void Tf_InitializeEnvSetting(TfEnvSetting<std::string>* setting)
{
    _Publish(setting->_value, TfGetenv(setting->_name, setting->_default));
}

PXR_NAMESPACE_CLOSE_SCOPE
