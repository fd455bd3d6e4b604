#ifndef PXR_USD_NDR_NODE_DISCOVERY_RESULT_H
#define PXR_USD_NDR_NODE_DISCOVERY_RESULT_H

/// \file ndr/nodeDiscoveryResult.h

#include "pxr/pxr.h"
#include "pxr/usd/ndr/declare.h"

#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// What a discovery plug-in knows of one node before it is parsed. The
/// registry hands it to the parser plug-in that claims its discovery type.
struct NdrNodeDiscoveryResult {
    NdrNodeDiscoveryResult(const NdrIdentifier &identifier,
                           const NdrVersion &version,
                           const std::string &name,
                           const TfToken &family,
                           const TfToken &discoveryType,
                           const TfToken &sourceType,
                           const std::string &uri,
                           const std::string &resolvedUri,
                           const std::string &sourceCode = std::string(),
                           const NdrTokenMap &metadata = NdrTokenMap(),
                           const std::string &blindData = std::string(),
                           const TfToken &subIdentifier = TfToken())
        : identifier(identifier),
          version(version),
          name(name),
          family(family),
          discoveryType(discoveryType),
          sourceType(sourceType),
          uri(uri),
          resolvedUri(resolvedUri),
          sourceCode(sourceCode),
          metadata(metadata),
          blindData(blindData),
          subIdentifier(subIdentifier)
    {
    }

    /// Unique among the nodes of one source type, often with the version
    /// in it ("mix_float_2_1").
    NdrIdentifier identifier;
    NdrVersion version;
    /// The node's name without the version ("mix_float").
    std::string name;
    /// An optional grouping of nodes ("mix").
    TfToken family;
    /// Selects the parser plug-in (for files, typically the extension).
    TfToken discoveryType;
    /// The parser's source type, under which the parsed node is filed.
    TfToken sourceType;
    /// Where the node came from, as found, and resolved to a local path.
    std::string uri;
    std::string resolvedUri;
    /// The node's source, for nodes that have no file.
    std::string sourceCode;
    NdrTokenMap metadata;
    /// Whatever the discovery plug-in wants its parser to have.
    std::string blindData;
    /// Picks one definition out of an asset that holds several.
    TfToken subIdentifier;
};

typedef std::vector<NdrNodeDiscoveryResult> NdrNodeDiscoveryResultVec;

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_NDR_NODE_DISCOVERY_RESULT_H
