#ifndef PXR_BASE_TF_ENV_SETTING_H
#define PXR_BASE_TF_ENV_SETTING_H

/// \file tf/envSetting.h
/// Settings read once from the environment, each with a default:
///
///     TF_DEFINE_ENV_SETTING(MY_SETTING, false, "What it switches on.");
///     if (TfGetEnvSetting(MY_SETTING)) { ... }
///
/// bool, int and string (a text default) settings are supported.

#include "pxr/pxr.h"
#include "pxr/base/tf/registryManager.h"

#include <atomic>
#include <string>

PXR_NAMESPACE_OPEN_SCOPE

template <class T>
struct TfEnvSetting {
    std::atomic<T*>* _value;
    T _default;
    const char* _name;
    const char* _description;
};

template <>
struct TfEnvSetting<std::string> {
    std::atomic<std::string*>* _value;
    const char* _default;
    const char* _name;
    const char* _description;
};

/// Reads \p setting's variable and publishes its value; any thread may race
/// another here, one value wins and stays for the life of the process.
template <class T>
void Tf_InitializeEnvSetting(TfEnvSetting<T>* setting);

/// The setting's value: the environment's when its variable is set, read on
/// first use; the default otherwise.
template <class T>
inline const T& TfGetEnvSetting(TfEnvSetting<T>& setting)
{
    T* value = setting._value->load();
    if (!value) {
        Tf_InitializeEnvSetting(&setting);
        value = setting._value->load();
    }
    return *value;
}

bool Tf_ChooseEnvSettingType(bool);
int Tf_ChooseEnvSettingType(int);
std::string Tf_ChooseEnvSettingType(const char*);

class Tf_EnvSettingRegistry;

// Each setting also files a registry function reading it, so the first
// setting read reads every setting defined so far, as a process reads its
// environment once.
#define TF_DEFINE_ENV_SETTING(envVar, defValue, description)                                        \
    std::atomic<decltype(Tf_ChooseEnvSettingType(defValue))*> envVar##_value;                       \
    TfEnvSetting<decltype(Tf_ChooseEnvSettingType(defValue))> envVar = {&envVar##_value, defValue, \
                                                                        #envVar, description};      \
    TF_REGISTRY_FUNCTION_WITH_TAG(Tf_EnvSettingRegistry, envVar)                                    \
    {                                                                                               \
        (void)TfGetEnvSetting(envVar);                                                              \
    }

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_ENV_SETTING_H
