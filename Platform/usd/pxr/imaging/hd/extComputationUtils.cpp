/*
 * Evaluates computed primvars on the CPU. GetComputedPrimvarValues walks from the primvars' source
 * computations back through their inputs, lets DependencySort order what it found, then runs the
 * computations one by one, handing the outputs of earlier ones to later ones. Each run has its own
 * _Context, which carries inputs in and brings outputs and the failure flag back. A failed
 * computation stores no results, so a computation with outputs that reads from it is skipped as
 * well.
 */
#include "pxr/imaging/hd/extComputationUtils.h"

#include "pxr/imaging/hd/extComputationContext.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/tf/diagnostic.h"

#include <functional>
#include <map>
#include <set>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// The inputs are filled before the delegate is invoked and no method here changes them, so the
// references and pointers the getters return hold for the whole run.
class _Context final : public HdExtComputationContext {
public:
    const VtValue& GetInputValue(const TfToken& name) const override
    {
        const auto it = inputs.find(name);
        if (it == inputs.end()) {
            TF_CODING_ERROR("Asking for invalid input %s", name.GetText());
            // Static because a reference to it is returned and has to outlive the call.
            static const VtValue empty;
            return empty;
        }
        return it->second;
    }
    const VtValue* GetOptionalInputValuePtr(const TfToken& name) const override
    {
        const auto it = inputs.find(name);
        return it == inputs.end() ? nullptr : &it->second;
    }
    void SetOutputValue(const TfToken& name, const VtValue& output) override { outputs[name] = output; }
    void RaiseComputationError() override { failed = true; }

    std::unordered_map<TfToken, VtValue, TfToken::HashFunctor> inputs;
    std::unordered_map<TfToken, VtValue, TfToken::HashFunctor> outputs;
    bool failed = false;
};

const HdExtComputation* _FindComputation(HdRenderIndex& index, const SdfPath& id)
{
    // The cast gives null both for an id without a sprim and for a sprim of another class, so
    // callers test one case.
    return dynamic_cast<const HdExtComputation*>(index.GetSprim(HdPrimTypeTokens->extComputation, id));
}

} // namespace

// A computation is appended after its dependencies: if A reads from B, visiting A visits B first
// and the result is B, A. If B also reads from A, the visit meets A again while it is on the stack
// and returns false. The output vector may then hold part of an order, so it is of use only when
// the result is true.
bool HdExtComputationUtils::DependencySort(ComputationDependencyMap cdm, HdExtComputationConstPtrVector* sortedComps)
{
    // Depth-first, by path for a stable order; "on stack" finds cycles.
    std::map<SdfPath, HdExtComputationConstPtr> byPath;
    for (const auto& entry : cdm) {
        byPath[entry.first->GetId()] = entry.first;
    }
    std::set<HdExtComputationConstPtr> done;
    std::set<HdExtComputationConstPtr> onStack;
    std::function<bool(HdExtComputationConstPtr)> visit = [&](HdExtComputationConstPtr comp) {
        // Keeps a computation that several others read from in the result once.
        if (done.count(comp)) {
            return true;
        }
        if (!onStack.insert(comp).second) {
            return false;
        }
        const auto it = cdm.find(comp);
        if (it != cdm.end()) {
            for (HdExtComputationConstPtr dependency : it->second) {
                if (!visit(dependency)) {
                    return false;
                }
            }
        }
        onStack.erase(comp);
        done.insert(comp);
        sortedComps->push_back(comp);
        return true;
    };
    for (const auto& entry : byPath) {
        if (!visit(entry.second)) {
            TF_WARN("Cycle detected in ext computation dependencies");
            return false;
        }
    }
    return true;
}

HdExtComputationUtils::ValueStore HdExtComputationUtils::GetComputedPrimvarValues(
    const HdExtComputationPrimvarDescriptorVector& compPrimvars, HdSceneDelegate* sceneDelegate)
{
    ValueStore primvarValues;
    if (!sceneDelegate) {
        TF_CODING_ERROR("No scene delegate to run ext computations");
        return primvarValues;
    }
    HdRenderIndex& index = sceneDelegate->GetRenderIndex();

    // The computations the primvars need, and those these read from.
    ComputationDependencyMap dependencies;
    std::vector<SdfPath> pending;
    for (const HdExtComputationPrimvarDescriptor& primvar : compPrimvars) {
        pending.push_back(primvar.sourceComputationId);
    }
    while (!pending.empty()) {
        const SdfPath id = pending.back();
        pending.pop_back();
        const HdExtComputation* comp = _FindComputation(index, id);
        if (!comp) {
            TF_WARN("Ext computation <%s> is not in the render index", id.GetText());
            continue;
        }
        // Drops repeated ids and also ends the walk when computations form a cycle, which the sort
        // then reports.
        if (dependencies.count(comp)) {
            continue;
        }
        // The entry is made even when there are no inputs, so that the computation is still sorted
        // and run.
        HdExtComputationConstPtrVector& sources = dependencies[comp];
        for (const HdExtComputationInputDescriptor& input : comp->GetComputationInputs()) {
            const HdExtComputation* source = _FindComputation(index, input.sourceComputationId);
            if (source) {
                sources.push_back(source);
                pending.push_back(input.sourceComputationId);
            } else {
                TF_WARN("Ext computation <%s> is not in the render index", input.sourceComputationId.GetText());
            }
        }
    }

    HdExtComputationConstPtrVector order;
    if (!DependencySort(dependencies, &order)) {
        return primvarValues;
    }

    // Outputs by computation, then output name.
    std::map<SdfPath, std::unordered_map<TfToken, VtValue, TfToken::HashFunctor>> results;
    for (HdExtComputationConstPtr comp : order) {
        const SdfPath& id = comp->GetId();
        _Context context;
        for (const TfToken& name : comp->GetSceneInputNames()) {
            context.inputs[name] = sceneDelegate->GetExtComputationInput(id, name);
        }
        bool inputsReady = true;
        for (const HdExtComputationInputDescriptor& input : comp->GetComputationInputs()) {
            const VtValue* value = nullptr;
            const auto source = results.find(input.sourceComputationId);
            // Sources come earlier in the order, so a missing entry means that the source failed,
            // was skipped or was not found.
            if (source != results.end()) {
                const auto output = source->second.find(input.sourceComputationOutputName);
                value = output == source->second.end() ? nullptr : &output->second;
            }
            if (!value) {
                inputsReady = false;
                break;
            }
            // Written after the scene inputs, so a computed input replaces a scene input of the
            // same name.
            context.inputs[input.name] = *value;
        }
        if (!inputsReady || comp->IsInputAggregation()) {
            if (comp->IsInputAggregation()) {
                // An aggregation is not invoked; its inputs serve as its outputs. A reader that
                // names "points" as the source output gets the aggregation's input "points".
                results[id] = context.inputs;
            }
            continue;
        }
        sceneDelegate->InvokeExtComputation(id, &context);
        if (context.failed) {
            TF_WARN("Ext computation <%s> failed", id.GetText());
            continue;
        }
        results[id] = context.outputs;
    }

    // One entry per primvar, as in USD: an empty value where its computation failed.
    for (const HdExtComputationPrimvarDescriptor& primvar : compPrimvars) {
        // Creates the entry before looking for a result, which is what leaves an empty value when
        // there is none.
        VtValue& value = primvarValues[primvar.name];
        const auto comp = results.find(primvar.sourceComputationId);
        if (comp != results.end()) {
            const auto output = comp->second.find(primvar.sourceComputationOutputName);
            if (output != comp->second.end()) {
                value = output->second;
            }
        }
    }
    return primvarValues;
}

PXR_NAMESPACE_CLOSE_SCOPE
