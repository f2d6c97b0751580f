// The attributes a page inherits from the nodes above it in the page tree (ISO 32000-1
// 7.7.3.4): MediaBox, CropBox, Rotate and Resources. One element per node and per page;
// each answers with its own node's value or asks its parent.
#pragma once

#include <memory>
#include <optional>

#include "TvdPDDictionary.h"
#include "TvdPDRect.h"
#include "TvdPDResource.h"

namespace vandrel::pdf {

class TvdPDInheritedProperty {
 public:
  // AInheritedObj is the node (or page) dictionary, owned by the document; AParentElement
  // the element of the node above, or nullptr for the root.
  TvdPDInheritedProperty(TvdPDDictionary* AInheritedObj, TvdPDInheritedProperty* AParentElement)
      : FBaseObject(AInheritedObj), FParentElement(AParentElement) {}

  std::optional<TvdPDRect> GetMediaBox() const;
  std::optional<TvdPDRect> GetCropBox() const;
  // The node's own integer Rotate, else the inherited one, else 0.
  int32_t GetRotate() const;
  // The resources of the nearest node that has a Resources dictionary (shared with every
  // element below it), or nullptr.
  TvdPDResource* GetResource();
  TvdPDDictionary* GetBaseObject() const { return FBaseObject; }
  TvdPDInheritedProperty* GetParentElement() const { return FParentElement; }

 private:
  std::optional<TvdPDRect> GetBox(std::string_view Key) const;
  TvdPDDictionary* FBaseObject;
  TvdPDInheritedProperty* FParentElement;
  std::unique_ptr<TvdPDResource> FResource;  // made by the node that has Resources
};

}  // namespace vandrel::pdf
