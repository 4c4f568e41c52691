#include <string>
#include <vector>

#include "app/application.h"

int main(int argc, char** argv) {
    return application_entry(std::vector<std::string>(argv, argv + argc));
}
