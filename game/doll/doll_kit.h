#pragma once
// The side of a kit (a device fixed to the doll) that the game controller deals with.
// The kits library's `Kit` derives from DollKit next to InstantiateObject, so the
// controller can attach, start and use any kit without depending on that library.

namespace rf {

class Doll;

class DollKit {
 public:
  virtual ~DollKit() = default;

  /// Fixes the kit to the doll before the launch.
  virtual void Attach(Doll& doll) = 0;
  /// The launch: the kit starts doing its work.
  virtual void StartSimulate(Doll& doll) = 0;
  /// One press of the use-kit button; answers the uses left.
  virtual int useKit() = 0;
};

}  // namespace rf
