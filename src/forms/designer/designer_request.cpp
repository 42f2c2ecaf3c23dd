// The form designer's request (designer_request.h).
#include "forms/designer/designer_request.h"

FormDesignerRequest& CurrentDesignerRequest() {
  static FormDesignerRequest request;
  return request;
}
