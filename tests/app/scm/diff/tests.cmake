# The diff loads run against the real repositories of the source-control tests.
target_sources(${exe} PRIVATE "${dir}/../scm_repo_fixture.cpp" "${dir}/../scm_repo_fixture.h")
