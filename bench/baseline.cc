// The straightforward program, for comparison only: tied standard streams
// that flush before every read, and stream float formatting. It stops at the
// end of input so that it can be timed.

#include <cmath>
#include <iomanip>
#include <iostream>

int main() {
  for (;;) {
    int x1, y1, x2, y2;
    std::cout << "Enter the first point's coordinates: ";
    std::cin >> x1 >> y1;
    std::cout << "\nEnter the second point's coordinates: ";
    std::cin >> x2 >> y2;
    if (!std::cin) break;
    std::cout << "\nPoint 1 : (" << x1 << " , " << y1 << ")\nPoint 2 : (" << x2
              << " , " << y2 << ")\n";
    const double dx = x2 - x1, dy = y1 - y2;
    std::cout << "Path    : (" << dx << " , " << dy << ")\n";
    std::cout << "Distance: ";
    const double ax = std::pow(std::pow(dx, 2), 0.5);
    const double ay = std::pow(std::pow(dy, 2), 0.5);
    std::cout << std::fixed << std::setprecision(0) << (ax < ay ? ay : ax);
    std::cout << "\n\n\n";
  }
}
