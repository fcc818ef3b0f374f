/*
 * Finds the whole device pixels a path can touch and how far the transform enlarges lengths. The
 * path's box and the clip's box are both carried from user to device space and then intersected.
 */
#include "CairoPathExtents.h"

#include <algorithm>
#include <cmath>

namespace iplug
{

namespace
{
// Device-space bounding box of a user-space rectangle.
void UserRectToDevice(cairo_t* cr, double ux1, double uy1, double ux2, double uy2, double& dx1, double& dy1,
                      double& dx2, double& dy2)
{
  const double xs[4] = {ux1, ux2, ux1, ux2};
  const double ys[4] = {uy1, uy1, uy2, uy2};
  // A rotation can make any corner the outermost, so all four are transformed; the infinities give
  // way to the first one.
  dx1 = dy1 = INFINITY;
  dx2 = dy2 = -INFINITY;
  for (int i = 0; i < 4; ++i)
  {
    double x = xs[i];
    double y = ys[i];
    cairo_user_to_device(cr, &x, &y);
    dx1 = std::min(dx1, x);
    dy1 = std::min(dy1, y);
    dx2 = std::max(dx2, x);
    dy2 = std::max(dy2, y);
  }
}
} // namespace

bool GetCurrentPathDeviceExtents(cairo_t* cr, bool stroke, double pad, int& x0, int& y0, int& w, int& h)
{
  double ux1, uy1, ux2, uy2;
  if (stroke)
    cairo_stroke_extents(cr, &ux1, &uy1, &ux2, &uy2);
  else
    cairo_fill_extents(cr, &ux1, &uy1, &ux2, &uy2);
  // Written as negations so that a NaN also counts as empty.
  if (!(ux2 > ux1) || !(uy2 > uy1))
    return false;

  double px1, py1, px2, py2;
  UserRectToDevice(cr, ux1, uy1, ux2, uy2, px1, py1, px2, py2);
  double cx1, cy1, cx2, cy2;
  cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
  double kx1, ky1, kx2, ky2;
  UserRectToDevice(cr, cx1, cy1, cx2, cy2, kx1, ky1, kx2, ky2);

  // With px1 = 10.4 and pad = 4 the left edge is 6, or 8 if the clip starts there.
  const double l = std::max(std::floor(px1 - pad), std::floor(kx1));
  const double t = std::max(std::floor(py1 - pad), std::floor(ky1));
  const double r = std::min(std::ceil(px2 + pad), std::ceil(kx2));
  const double b = std::min(std::ceil(py2 + pad), std::ceil(ky2));
  // Tested as doubles, because converting an infinite or huge value to int is undefined.
  if (!(r > l) || !(b > t) || !std::isfinite(l) || !std::isfinite(t) || r - l > 32768.0 || b - t > 32768.0)
    return false;
  x0 = static_cast<int>(l);
  y0 = static_cast<int>(t);
  w = static_cast<int>(r - l);
  h = static_cast<int>(b - t);
  return true;
}

double GetTransformScale(cairo_t* cr)
{
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The absolute value allows for mirroring. Scaling by 4 and 1 gives 2, a mean of both axes.
  return std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
}

} // namespace iplug
