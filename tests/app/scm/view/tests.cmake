# The source-control views share the repository fixture of the models' tests.
target_sources(${exe} PRIVATE "${dir}/../scm_repo_fixture.cpp" "${dir}/../scm_repo_fixture.h")
