/*
 * Describes the commands a render delegate offers, with their arguments and default values, as
 * plain data for a host to list; nothing here runs a command.
 */
#ifndef PXR_IMAGING_HD_COMMAND_H
#define PXR_IMAGING_HD_COMMAND_H

/// \file hd/command.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/dictionary.h"
#include "pxr/base/vt/value.h"

#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

using HdCommandArgs = VtDictionary;

/// One argument of a command a render delegate offers.
struct HdCommandArgDescriptor {
    HdCommandArgDescriptor() = default;
    HdCommandArgDescriptor(const TfToken& argName, const VtValue& defaultValue)
        : argName(argName), defaultValue(defaultValue)
    {
    }

    TfToken argName;
    // VtValue holds a value of varying type, so the default also shows which type the argument
    // has.
    VtValue defaultValue;
};
using HdCommandArgDescriptors = std::vector<HdCommandArgDescriptor>;

/// A command a render delegate offers to its host.
struct HdCommandDescriptor {
    explicit HdCommandDescriptor(const TfToken& name, const std::string& description = std::string(),
                                 const HdCommandArgDescriptors& args = HdCommandArgDescriptors())
        : commandName(name), commandDescription(description), commandArgs(args)
    {
    }

    // Const members delete assignment: descriptors can be copied into a growing vector, but
    // erasing from its middle or sorting it will not compile.
    const TfToken commandName;
    const std::string commandDescription;
    const HdCommandArgDescriptors commandArgs;
};
using HdCommandDescriptors = std::vector<HdCommandDescriptor>;

PXR_NAMESPACE_CLOSE_SCOPE

#endif
