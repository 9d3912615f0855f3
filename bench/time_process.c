/* Times one whole process, as bench/compare.sh measures the programs it
 * compares: from just before the process is spawned until it has been
 * waited for, with standard input from /dev/null and standard output and
 * error to /dev/null, in the environment this program was given. Prints the
 * seconds, to the nanosecond, on standard output, and exits with the
 * command's status.
 *
 * The shell's own fork of itself before each command would otherwise stand
 * in every time: a third of a millisecond here, on both sides of a ratio of
 * two runs of about a millisecond.
 *
 * usage: time_process COMMAND [ARGUMENT...]
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: time_process COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  struct timespec start, end;
  pid_t child;
  int status = 0;
  clock_gettime(CLOCK_MONOTONIC, &start);
  if (posix_spawnp(&child, argv[1], &actions, NULL, argv + 1, environ) != 0) {
    perror("time_process");
    return 127;
  }
  if (waitpid(child, &status, 0) < 0) {
    perror("time_process");
    return 127;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  printf("%.9f\n", (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
